// SdlAudio: opens the default output with a callback; every change to the synth happens
// with the device locked.
#include "platform/audio/sdl/SdlAudio.h"

#include <filesystem>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"

namespace bh {

namespace {
// Sound servers first; ALSA only where there is a sound card, since without one it fills
// stderr with complaints before failing anyway (containers, CI, Xvfb).
void preferDrivers() {
#ifdef __linux__
    if (SDL_getenv("SDL_AUDIODRIVER")) return;  // the player's own choice wins
    std::string list = "pipewire,pulseaudio";
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) list += ",alsa";
    SDL_SetHint(SDL_HINT_AUDIODRIVER, list.c_str());
#endif
}
}  // namespace

SdlAudio::SdlAudio(Audio& audio) : audio_(audio) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        preferDrivers();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logError(std::string("sound: no audio output (") + SDL_GetError() + "); playing silent");
            return;
        }
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        logError(std::string("sound: cannot open the audio device (") + SDL_GetError() + "); playing silent");
        return;
    }
    synth_ = std::make_unique<Synth>(have.freq);
    audio_.setOutput([this](const std::string& name) {
        if (!device_) return;
        SDL_LockAudioDevice(device_);
        synth_->play(name);
        SDL_UnlockAudioDevice(device_);
    });
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    audio_.setOutput(nullptr);
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::update(bool focusLost) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    synth_->setEngineSpeed(audio_.engineSpeed());
    synth_->setVolumes(audio_.musicVolume(), audio_.effectsVolume());
    synth_->setMuted(audio_.paused() || focusLost);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes) {
    auto* me = static_cast<SdlAudio*>(self);
    me->synth_->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace bh
