// RenderQuality: the stored choice and the software rasteriser test.
#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/settings/SettingsStore.h"

namespace bh {

// Maps the quality setting between its stored integer and the enum, and separately recognises
// software rasterisers by substrings of the renderer's name. Reading and writing must agree on 1
// for high and 0 for low; another number, such as 2, yields the caller's fallback.
RenderQuality storedQuality(const SettingsStore& settings, RenderQuality fallback) {
    if (!settings.hasKey(kQualityKey)) return fallback;
    switch (settings.getInt(kQualityKey)) {
        case 1:
            return RenderQuality::High;
        case 0:
            return RenderQuality::Low;
        default:
            return fallback;
    }
}

void storeQuality(SettingsStore& settings, RenderQuality quality) {
    settings.setInt(kQualityKey, quality == RenderQuality::High ? 1 : 0);
}

bool isSoftwareRenderer(std::string_view glRenderer) {
    std::string r(glRenderer);
    // The names below are lowercase and find() is case-sensitive; unsigned char keeps tolower()
    // from receiving a negative value.
    std::transform(r.begin(), r.end(), r.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader", "lavapipe"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace bh
