// Build settings: any file is accepted whole or refused with a message, and the message never
// holds the ad key.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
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
            !bh::System::isSafeUrl(settings.otherStoreUrl) ||
            !(settings.adFillRate >= 0 && settings.adFillRate <= 1))
            std::abort();
        return 0;
    }
    if (error.rfind(path + ": ", 0) != 0) std::abort();
    const std::string said = error.substr(path.size());
    // The key's text never comes out in the message (another field's name may hold the same text,
    // so only a key that appears nowhere else in the file is looked for).
    const std::string input(reinterpret_cast<const char*>(data), size);
    auto root = nlohmann::json::parse(input, nullptr, false);
    if (root.is_object() && root.contains("adKey") && root["adKey"].is_string()) {
        const std::string key = root["adKey"].get<std::string>();
        if (key.size() >= 16) {
            const std::string start = key.substr(0, 16);
            size_t first = input.find(start);
            if (first != std::string::npos && input.find(start, first + 1) == std::string::npos &&
                said.find(start) != std::string::npos)
                std::abort();
        }
    }
    return 0;
}
