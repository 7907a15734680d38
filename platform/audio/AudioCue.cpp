// AudioCue: show and hide edges turned into sounds.
#include "platform/audio/AudioCue.h"

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

namespace bh {

BH_REGISTER(AudioCue) {
    c.field("sound", &AudioCue::sound).field("when", &AudioCue::when);
}

void AudioCue::onEnable() {
    SceneManager* scenes = services().scenes;
    if (when != "shown" || sound.empty() || !services().audio || (scenes && scenes->loading())) return;
    services().audio->play(sound);
}

void AudioCue::onDisable() {
    if (when != "hidden" || sound.empty() || !services().audio) return;
    // Its own flag turned off: not a scene unloading, nor a parent hidden.
    if (gameObject().destroyPending() || gameObject().activeSelf()) return;
    services().audio->play(sound);
}

}  // namespace bh
