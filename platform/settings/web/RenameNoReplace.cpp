// The browser's C library has no renameat2: the caller checks the name first.
#include "platform/settings/internal/RenameNoReplace.h"

#include <cerrno>

namespace bh {

int renameNoReplace(const char*, const char*) {
    return ENOSYS;
}

}  // namespace bh
