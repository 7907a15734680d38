// SoundVolumes: percent values in the store, turned into the sound's gains.
#include "platform/engine/SoundVolumes.h"

#include <algorithm>
#include <utility>

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Language.h"
#include "platform/ui/Ui.h"

namespace bh {

BH_REGISTER(VolumeOption) {
    c.field("channel", &VolumeOption::channel)
        .field("text", &VolumeOption::text)
        .op("quieter", &VolumeOption::quieter)
        .op("louder", &VolumeOption::louder);
}

// An absent key reads as 100; a stored 250 also reads as 100, and -5 as 0.
int storedVolume(const SettingsStore& settings, const char* key) {
    return std::clamp(settings.getInt(key, 100), 0, 100);
}

void applyStoredVolumes(const SettingsStore& settings, Audio& audio) {
    audio.setVolumes(static_cast<float>(storedVolume(settings, kMusicVolumeKey)) / 100.0f,
                     static_cast<float>(storedVolume(settings, kEffectsVolumeKey)) / 100.0f);
}

// Any channel other than "effects" works the music volume, a misspelt one included.
const char* VolumeOption::key() const {
    return channel == "effects" ? kEffectsVolumeKey : kMusicVolumeKey;
}

void VolumeOption::quieter() {
    change(-1);
}
void VolumeOption::louder() {
    change(1);
}

void VolumeOption::change(int by) {
    SettingsStore* s = services().settings;
    if (!s) return;
    // Onto the step grid first, so a hand-edited 35 goes to 30 or 40.
    int now = storedVolume(*s, key());
    // Integer division rounds down for louder and, with 9 added first, up for quieter: 35 gives 30
    // + 10 = 40 or 40 - 10 = 30, while 40 gives 50 or 30.
    int next = by > 0 ? now / kVolumeStep * kVolumeStep + kVolumeStep
                      : (now + kVolumeStep - 1) / kVolumeStep * kVolumeStep - kVolumeStep;
    // At the ends the step overshoots, to 110 or -10, and is brought back to 100 or 0.
    next = std::clamp(next, 0, 100);
    s->setInt(key(), next);
    // Applied here as well, so the change does not wait for the engine's next frame; without an
    // audio service the value is still stored.
    if (Audio* a = services().audio) applyStoredVolumes(*s, *a);
    update();
}

void VolumeOption::update() {
    Text* t = text ? text->getComponent<Text>() : nullptr;
    SettingsStore* s = services().settings;
    if (!t || !s) return;
    int v = storedVolume(*s, key());
    Message want = v == 0 ? Message(BH_N_("OFF")) : Message(BH_F_("{percent}%")).number("percent", v, 0);
    // The comparison is with the English wording, and say() is called only when that differs, not
    // every frame.
    if (t->text != want.english()) t->say(std::move(want));
}

}  // namespace bh
