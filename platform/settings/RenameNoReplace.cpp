// renameat2 refuses to replace by itself, with no gap between a check and the move.
#include "platform/settings/internal/RenameNoReplace.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace bh {

int renameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
#else
    return ENOSYS;  // a C library without renameat2
#endif
}

}  // namespace bh
