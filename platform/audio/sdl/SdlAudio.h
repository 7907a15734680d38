// SdlAudio: the SDL2 sound output, fed by the Synth from the game's Audio model.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/audio/sdl/Synth.h"

namespace bh {

class Audio;

class SdlAudio {
public:
    // Hooks itself to `audio` for the short sounds. Without a sound device the game runs silent
    // and says so once on stderr.
    explicit SdlAudio(Audio& audio);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool running() const { return device_ != 0; }
    // Once a frame: engine pitch and the global pause; `focusLost` silences it too.
    void update(bool focusLost);

private:
    static void callback(void* self, Uint8* stream, int bytes);
    Audio& audio_;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<Synth> synth_;
    bool ownsSubsystem_ = false;
};

}  // namespace bh
