// Placeholder system services until the safe URL opener and build settings land.
#include "platform/system/System.h"

#include <iostream>

namespace bh {
bool System::isSafeUrl(const std::string& url) { return url.rfind("https://", 0) == 0; }
bool System::openUrl(const std::string& url) {
    if (!isSafeUrl(url)) return false;
    std::cerr << "open url: " << url << "\n";
    return true;
}
bool loadBuildSettings(const std::string&, BuildSettings&, std::string&) { return true; }
}  // namespace bh
