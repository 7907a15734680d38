// SoundVolumes: the stored music and effects volumes, and the options row that changes one.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace bh {

class Audio;
class GameObject;
class SettingsStore;

// Settings keys of the volumes, in percent 0..100 (absent: 100). The engine hands them to the
// sound every frame, so a change is heard at once; the sound switch still silences all.
inline constexpr const char* kMusicVolumeKey = "musicVolume";
inline constexpr const char* kEffectsVolumeKey = "effectsVolume";
inline constexpr int kVolumeStep = 10;

// The stored percent of `key`, clamped to 0..100.
int storedVolume(const SettingsStore& settings, const char* key);
void applyStoredVolumes(const SettingsStore& settings, Audio& audio);

// A volume row: buttons call quieter and louder, which move the stored volume by one step;
// `text` (a Text) shows it as a percent, every frame the row is up.
class VolumeOption : public Component {
public:
    std::string channel = "music";  // "music" or "effects"
    GameObject* text = nullptr;

    void quieter();
    void louder();
    void update() override;

private:
    const char* key() const;
    void change(int by);
};

}  // namespace bh
