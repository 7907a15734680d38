// RenderQuality: how much the 3D drawing may cost a frame, and the stored choice of it.
#pragma once

#include <string_view>

namespace bh {

class SettingsStore;

enum class RenderQuality { High, Low };

// Settings key of the choice: 1 high, 0 low. Absent until the first windowed frame stores the
// automatic one (low on a software rasteriser, high on a graphics card); the options change it.
inline constexpr const char* kQualityKey = "quality";

// The stored choice; `fallback` when the key is absent or holds neither value.
RenderQuality storedQuality(const SettingsStore& settings, RenderQuality fallback);
void storeQuality(SettingsStore& settings, RenderQuality quality);

// Whether a GL_RENDERER string names a rasteriser that runs on the processor.
bool isSoftwareRenderer(std::string_view glRenderer);

}  // namespace bh
