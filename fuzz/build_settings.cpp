// Build settings: any file is accepted whole or refused with a message, and the message never
// holds the ad key.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "platform/system/System.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (bh::fuzz::scratchFolder("build") / "build.json").string();
    bh::fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    bh::BuildSettings settings;
    std::string error;
    if (bh::loadBuildSettings(path, settings, error)) {
        if (settings.adKey.size() != 86 || !bh::System::isSafeUrl(settings.ownStoreUrl) ||
            !bh::System::isSafeUrl(settings.otherStoreUrl) || !(settings.adFillRate >= 0 && settings.adFillRate <= 1))
            std::abort();
        return 0;
    }
    if (error.rfind(path + ": ", 0) != 0) std::abort();
    const std::string said = error.substr(path.size());
    // A valid-looking key anywhere in the input must not come out in the message.
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (size_t at = input.find("\"adKey\""); at != std::string::npos; at = input.find("\"adKey\"", at + 1)) {
        size_t open = input.find('"', at + 7);
        if (open == std::string::npos) break;
        size_t close = input.find('"', open + 1);
        if (close == std::string::npos || close - open - 1 < 16) continue;
        if (said.find(input.substr(open + 1, 16)) != std::string::npos) std::abort();
    }
    return 0;
}
