// Synth: every sound of the game made from oscillators: the engine, short effects, the music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bh {

// Runs on the audio thread; the owner serialises calls (SdlAudio locks the device).
class Synth {
public:
    explicit Synth(int sampleRate);

    // The player's vehicle speed in m/s; 0 lets the engine fall silent.
    void setEngineSpeed(float metresPerSecond) { engineTarget_ = metresPerSecond; }
    // Everything fades out quickly while muted (the game's sound switch, or focus lost).
    void setMuted(bool muted) { muted_ = muted; }
    void setMusic(bool on) { musicOn_ = on; }
    // The music's loudness and that of everything else (engine, effects), 0..1.
    void setVolumes(float music, float effects) {
        musicVolume_ = music;
        effectsVolume_ = effects;
    }
    // "coin", "button", "finish", "gameover"; any other name is a short neutral blip.
    void play(const std::string& name);

    // Fills `frames` stereo frames (interleaved left, right) in -1..1.
    void render(float* out, int frames);

private:
    enum class Wave { Square, Triangle, Sine };
    struct Note {
        double start = 0;  // seconds from the trigger
        double length = 0;
        float freq = 0;
        float gain = 0;
        Wave wave = Wave::Square;
    };
    struct Voice {
        std::vector<Note> notes;
        double time = 0;
        double phase = 0;
        size_t current = 0;
    };
    float engineSample();
    float musicSample();
    static float wave(Wave kind, double phase);

    int rate_;
    double dt_;
    float engineTarget_ = 0, engineSpeed_ = 0, engineGain_ = 0;
    double enginePhase_ = 0, firingPhase_ = 0;
    float engineLow_ = 0;
    uint32_t noise_ = 0x12345678u;
    std::vector<Voice> voices_;
    bool muted_ = false, musicOn_ = true;
    float master_ = 0;
    float musicVolume_ = 1, effectsVolume_ = 1;
    double musicTime_ = 0;
    double musicPhase_[3] = {0, 0, 0};
};

}  // namespace bh
