// The key table has no code of its own; this file keeps the shell folder's object list non-empty.
#include "shell/SettingsKeys.h"
