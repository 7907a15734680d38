// Moving a file to a name only if nothing is there, in one step where the C library and the file
// system can: on the desktop (RenameNoReplace.cpp) by renameat2, in a browser's page
// (web/RenameNoReplace.cpp) not at all.
#pragma once

namespace bh {

// 0 when `from` now has the name `to`; else the errno: EEXIST when `to` is taken, EINVAL or
// ENOSYS when the move cannot be made this way (the caller checks the name first instead).
int renameNoReplace(const char* from, const char* to);

}  // namespace bh
