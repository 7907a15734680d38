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
    // The key's text never comes out in the message. A message names fields, and may quote other
    // fields' values: text that also stands in a field name or in another value (written with
    // escapes, it need not look the same in the file) is no leak, so only a key whose start
    // stands nowhere else in the document is looked for.
    auto root =
        nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (root.is_object() && root.contains("adKey") && root["adKey"].is_string()) {
        const std::string key = root["adKey"].get<std::string>();
        if (key.size() >= 16) {
            const std::string start = key.substr(0, 16);
            const nlohmann::json* keyValue = &root["adKey"];
            bool elsewhere = false;
            auto walk = [&](const nlohmann::json& v, auto& self) -> void {
                if (v.is_object()) {
                    for (auto it = v.begin(); it != v.end(); ++it) {
                        elsewhere = elsewhere || it.key().find(start) != std::string::npos;
                        self(*it, self);
                    }
                } else if (v.is_array()) {
                    for (const auto& item : v) self(item, self);
                } else if (v.is_string() && &v != keyValue) {
                    elsewhere = elsewhere || v.get_ref<const std::string&>().find(start) != std::string::npos;
                }
            };
            walk(root, walk);
            if (!elsewhere && said.find(start) != std::string::npos) std::abort();
        }
    }
    return 0;
}
