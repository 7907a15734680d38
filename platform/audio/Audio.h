// Audio: the global pause switch and the sounds the game asks for.
#pragma once

#include <functional>
#include <string>

namespace bh {

// The model of all sound. An output (SDL2, or none in headless runs) listens to it.
class Audio {
public:
    // One switch for all audio, not tied to any scene object.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Short sounds by name ("coin", "button", "finish", "gameover"); silent while paused.
    void play(const std::string& sound) {
        if (!paused_ && onPlay_) onPlay_(sound);
    }
    // The engine sound follows the player's vehicle speed (m/s); 0 stops it.
    void setEngineSpeed(float metresPerSecond) { engineSpeed_ = metresPerSecond; }
    float engineSpeed() const { return engineSpeed_; }

    // How loud the music is, and every other sound (the engine and the effects), 0..1. The
    // output takes them each frame, so a change is heard at once.
    void setVolumes(float music, float effects) {
        musicVolume_ = music;
        effectsVolume_ = effects;
    }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

    void setOutput(std::function<void(const std::string&)> onPlay) { onPlay_ = std::move(onPlay); }

private:
    bool paused_ = false;
    float engineSpeed_ = 0;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::function<void(const std::string&)> onPlay_;
};

}  // namespace bh
