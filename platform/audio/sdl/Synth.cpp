// Synth: a geared engine note, chip-style effects and a gentle looping tune.
#include "platform/audio/sdl/Synth.h"

#include <algorithm>
#include <cmath>

namespace bh {

namespace {
// Computes the game's sound one sample at a time: render() adds the engine note, the effect voices
// started by play() and the looping tune, then limits the sum and writes it to both stereo
// channels. Speed, volume and mute are targets or factors that render() reads as it goes, while
// phases and envelopes carry over from block to block. There is no locking here, so a caller that
// renders on an audio thread must hold that thread off while it calls play() or a setter, as
// SdlAudio does.
constexpr double kTau = 6.283185307179586;

// Equal temperament from A4: note 69 gives 440 Hz, and 12 semitones down, note 57, gives 220 Hz.
float midi(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// The music: eight bars of four beats, as (bass, chord root) MIDI notes per bar, and an
// eight-step lead pattern over each chord.
constexpr int kBars[8][2] = {{45, 57}, {41, 53}, {48, 60}, {43, 55}, {45, 57}, {41, 53}, {43, 55}, {40, 52}};
// Semitones above the chord root, one per eighth note; musicSample() adds another octave. In the
// first bar, root 57 and step 1 give 57 + 12 + 7 = 76.
constexpr int kLead[8] = {0, 7, 12, 7, 3, 7, 12, 15};
constexpr double kBeat = 60.0 / 104.0;
}  // namespace

// Both members use the same lower limit of 8000, so a zero or negative rate cannot make dt_
// infinite or negative.
Synth::Synth(int sampleRate) : rate_(std::max(sampleRate, 8000)), dt_(1.0 / std::max(sampleRate, 8000)) {}

// Takes the phase in cycles, not radians, and keeps the fraction, so callers can let phases grow.
// The triangle runs from -1 at 0 through 0 at 0.25 to 1 at 0.5 and back.
float Synth::wave(Wave kind, double phase) {
    double p = phase - std::floor(phase);
    switch (kind) {
        case Wave::Square:
            return p < 0.5 ? 0.6f : -0.6f;
        case Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Wave::Sine:
            break;
    }
    return static_cast<float>(std::sin(kTau * p));
}

void Synth::play(const std::string& name) {
    Voice v;
    auto note = [&](double start, double len, int m, float gain, Wave w) {
        v.notes.push_back({start, len, midi(m), gain, w});
    };
    if (name == "coin") {
        note(0, 0.07, 83, 0.35f, Wave::Square);
        note(0.07, 0.22, 88, 0.35f, Wave::Square);
    } else if (name == "button") {
        note(0, 0.045, 76, 0.3f, Wave::Triangle);
        note(0.045, 0.03, 81, 0.18f, Wave::Triangle);
    } else if (name == "finish") {
        note(0, 0.11, 72, 0.3f, Wave::Square);
        note(0.11, 0.11, 76, 0.3f, Wave::Square);
        note(0.22, 0.11, 79, 0.3f, Wave::Square);
        note(0.33, 0.5, 84, 0.32f, Wave::Square);
        note(0.33, 0.5, 76, 0.18f, Wave::Triangle);
    } else if (name == "gameover") {
        note(0, 0.22, 67, 0.32f, Wave::Triangle);
        note(0.24, 0.22, 63, 0.32f, Wave::Triangle);
        note(0.48, 0.22, 60, 0.32f, Wave::Triangle);
        note(0.72, 0.6, 55, 0.36f, Wave::Triangle);
    } else {
        // An unknown name still gives a short blip instead of silence.
        note(0, 0.06, 72, 0.22f, Wave::Sine);
    }
    // At most 16 voices sound together; a further one is dropped, which bounds the work per
    // sample.
    if (voices_.size() < 16) voices_.push_back(std::move(v));
}

float Synth::engineSample() {
    // Follows the speed with some inertia, like an engine winding up.
    engineSpeed_ += (engineTarget_ - engineSpeed_) * static_cast<float>(dt_ * 4.0);
    // Louder with speed up to 30: at 20 the target is 0.22 + 0.08 = 0.30. A target speed near zero
    // fades the engine out.
    float targetGain = engineTarget_ > 0.01f ? 0.22f + std::min(engineSpeed_, 30.0f) * 0.004f : 0.0f;
    engineGain_ += (targetGain - engineGain_) * static_cast<float>(dt_ * 6.0);
    if (engineGain_ < 1e-4f) return 0;
    // Gears: the revs climb within each gear and drop at the change.
    const float gears[] = {0, 6, 13, 21, 31, 1e9f};
    float s = std::max(engineSpeed_, 0.0f);
    int g = 0;
    while (s > gears[g + 1]) ++g;
    // Position within the gear, 0 to 1. Speed 6 is still the end of the first gear, about 86 Hz;
    // just above it the next gear starts at about 45 Hz. The limit of 14 lets the open-ended last
    // gear climb too.
    float within = (s - gears[g]) / std::min(gears[g + 1] - gears[g], 14.0f);
    float rpm = 0.18f + 0.82f * std::clamp(within, 0.0f, 1.0f) * (g == 0 ? 0.8f : 1.0f);
    double freq = 34.0 + 62.0 * rpm;
    enginePhase_ += freq * dt_;
    firingPhase_ += freq * 0.5 * dt_;
    double p = enginePhase_ - std::floor(enginePhase_);
    float saw = static_cast<float>(2 * p - 1);
    // Runs at half the saw's rate. High for 30% of the cycle at 1 and low for 70% at -0.4, it
    // averages 0.02, so it adds almost no constant offset.
    float pulse = (firingPhase_ - std::floor(firingPhase_)) < 0.3 ? 1.0f : -0.4f;
    noise_ = noise_ * 1664525u + 1013904223u;
    float n = static_cast<float>(noise_ >> 9) / 8388608.0f - 1.0f;
    float raw = saw * 0.55f + pulse * 0.35f + n * 0.12f;
    // A one-pole low-pass keeps it a rumble rather than a buzz.
    engineLow_ += (raw - engineLow_) * 0.08f;
    return engineLow_ * engineGain_;
}

float Synth::musicSample() {
    musicTime_ += dt_;
    const double barLen = kBeat * 4;
    double loop = barLen * 8;
    // The loop lasts 32 beats, about 18.5 s. One subtraction is enough, as a step is at most
    // 1/8000 s.
    if (musicTime_ >= loop) musicTime_ -= loop;
    int bar = static_cast<int>(musicTime_ / barLen);
    double inBar = musicTime_ - bar * barLen;
    // Bass on every beat, soft triangle.
    double beatPos = std::fmod(inBar, kBeat) / kBeat;
    float bassEnv = static_cast<float>(std::exp(-beatPos * 3.0));
    musicPhase_[0] += midi(kBars[bar][0]) * dt_;
    float bass = wave(Wave::Triangle, musicPhase_[0]) * bassEnv * 0.5f;
    // Lead: eighth notes walking the chord.
    double eighth = kBeat * 0.5;
    // The modulo keeps the index inside kLead if rounding puts the end of a bar at step 8.
    int step = static_cast<int>(inBar / eighth) % 8;
    double stepPos = std::fmod(inBar, eighth) / eighth;
    float leadEnv = static_cast<float>(std::exp(-stepPos * 4.0)) * (step % 2 == 0 ? 1.0f : 0.7f);
    musicPhase_[1] += midi(kBars[bar][1] + 12 + kLead[step]) * dt_;
    float lead = wave(Wave::Square, musicPhase_[1]) * leadEnv * 0.16f;
    // A held pad on the chord's fifth.
    musicPhase_[2] += midi(kBars[bar][1] + 7) * dt_;
    float pad = wave(Wave::Sine, musicPhase_[2]) * 0.12f;
    return (bass + lead + pad) * 0.5f;
}

void Synth::render(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float target = muted_ ? 0.0f : 1.0f;
        // A quick fade rather than a click; below hearing it is true silence.
        master_ += (target - master_) * static_cast<float>(dt_ * 40.0);
        if (muted_ && master_ < 1e-4f) master_ = 0;
        float effects = engineSample();
        for (Voice& v : voices_) {
            // Skips notes that have ended. In a gap, such as 0.22 to 0.24 s in "gameover", the
            // next note is current but has not started, so the voice is silent.
            while (v.current < v.notes.size() &&
                   v.time >= v.notes[v.current].start + v.notes[v.current].length)
                ++v.current;
            if (v.current < v.notes.size() && v.time >= v.notes[v.current].start) {
                const Note& n = v.notes[v.current];
                double t = (v.time - n.start) / n.length;
                // Rises over the first fortieth of the note and falls to 0 at its end, so notes
                // start and stop without a click. Halfway through it is 0.5 * 0.85 = 0.425.
                float env = static_cast<float>(std::min(1.0, t * 40.0) * (1.0 - t) * (1.0 - t * 0.3));
                v.phase += n.freq * dt_;
                effects += wave(n.wave, v.phase) * n.gain * env;
            }
            v.time += dt_;
        }
        float mix = effects * effectsVolume_;
        // At zero volume the tune's clock stands still, so it resumes where it stopped. Muting
        // only lowers master_, so the tune runs on unheard.
        if (musicOn_ && musicVolume_ > 0) mix += musicSample() * 0.35f * musicVolume_;
        // tanh bends loud mixes smoothly instead of clipping them and holds the output within 0.8
        // either way, however many voices play.
        float sample = std::tanh(mix * master_ * 1.2f) * 0.8f;
        out[2 * i] = sample;
        out[2 * i + 1] = sample;
    }
    // Finished voices go after the block, not inside the loop above, which is still walking the
    // list.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return v.current >= v.notes.size(); }),
                  voices_.end());
}

}  // namespace bh
