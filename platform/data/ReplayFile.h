// The replay file: a run's controls for every fixed step, which replay it exactly, and the
// poses of the vehicle and its cargo at a lower rate, which draw its ghost.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace bh {

// A float's bits, for comparing runs exactly (std::bit_cast, which the browser build's C++
// library lacks).
inline uint32_t floatBits(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// What the player's vehicle took in one fixed step. The floats are kept to the bit: a replay
// feeds them back instead of the input, and the run comes out the same.
struct RunStep {
    float throttle = 0;
    float steer = 0;
    bool reset = false;  // the vehicle was uprighted before this step
    // The level set the vehicle's velocity between the last step and this one (a speed
    // governor runs once a frame, and frames do not fall on steps the same way twice): the
    // replay sets it to these bits at this step instead of running the governor again.
    bool setsVelocity = false;
    Vec3 velocity{0.0f};
    bool operator==(const RunStep&) const = default;
};

struct BodyPose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
};

struct Replay {
    // Format 2 adds the vehicle; a format 1 file still reads, naming none.
    static constexpr uint32_t kFormat = 2;

    std::string gameVersion;  // the game that made the run
    std::string level;        // which level or mission: "levels/3", "tour/2", "missions/town/1"
    uint64_t dataHash = 0;    // the level's scene data and physics settings (hashOfLevelData)
    float stepSeconds = 1.0f / 60.0f;
    float finishTime = 0;  // seconds of game time from the start to the finish
    int32_t money = 0;     // what the run earned (missions), 0 elsewhere
    int32_t vehicle = -1;  // the vehicle driven (the missions' garage number), -1 when none is named
    // One pose sample every poseEvery steps, from step 0; each sample holds `bodies` poses,
    // the vehicle first, then its cargo in scene order.
    uint32_t poseEvery = 6;
    uint32_t bodies = 1;
    std::vector<RunStep> steps;
    std::vector<BodyPose> poses;  // samples × bodies

    size_t samples() const { return bodies ? poses.size() / bodies : 0; }
    const BodyPose& pose(size_t sample, uint32_t body) const { return poses[sample * bodies + body]; }
};

// Bounds a reader holds a file to, so that no file can make it allocate more than a few MB.
struct ReplayLimits {
    static constexpr size_t kMaxBytes = 1u << 20;
    static constexpr uint32_t kMaxSteps = 60u * 60u * 30u;  // half an hour at 60 steps a second
    static constexpr uint32_t kMaxBodies = 32;
    static constexpr size_t kMaxText = 64;
};

// The file's bytes. Positions are kept to the millimetre and rotations to 1/32767 of a unit
// quaternion's components: enough to draw a ghost, and only the steps have to be exact.
std::string encodeReplay(const Replay& replay);

// Reads a file's bytes into `out`. A damaged, truncated, foreign or oversized file returns false
// with `error` saying what is wrong and where ("bad magic", "step 120: ..."); `out` is then left
// as it was.
bool decodeReplay(std::string_view bytes, Replay& out, std::string& error);

// The pose of one body at a time of the run, between the samples around it (the last sample
// after the end).
BodyPose replayPoseAt(const Replay& replay, uint32_t body, float seconds);

// The CRC-32 that seals a file's bytes: its last four bytes are this of all before them. The
// tests and the fuzz target seal bytes they made up with it, to reach the fields behind it.
uint32_t replayCheckSum(std::string_view bytes);

// FNV-1a over the bytes given, in order: a level's scene file, its prefabs and the physics
// settings, so that a replay made on other data is known for what it is.
uint64_t hashBytes(std::string_view bytes, uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace bh
