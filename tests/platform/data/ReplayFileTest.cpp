// Replay files: what is written reads back (the steps to the bit), a long run stays small, and a
// damaged or foreign file is refused with what is wrong, leaving the caller's replay untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/data/ReplayFile.h"

using namespace bh;

namespace {

// A plausible run: throttle held with a ramp at the start, steering that wanders, one reset,
// a few brakes by the level, a vehicle moving along a road and `cargo` boxes riding on it with a little
// wobble.
Replay sampleRun(float seconds, uint32_t cargo) {
    Replay r;
    r.gameVersion = "0.1.0";
    r.level = "levels/3";
    r.dataHash = 0x0123456789abcdefull;
    r.finishTime = seconds;
    r.money = 140;
    r.vehicle = 3;
    r.poseEvery = 6;
    r.bodies = 1 + cargo;
    uint32_t steps = static_cast<uint32_t>(seconds * 60);
    for (uint32_t i = 0; i < steps; ++i) {
        RunStep s;
        s.throttle = std::min(1.0f, static_cast<float>(i) / 20.0f);
        // Steering keys: held for a while, then let go; the ramp makes distinct values.
        uint32_t phase = i % 240;
        s.steer = phase < 40 ? std::min(1.0f, static_cast<float>(phase) / 20.0f) * 0.7f : 0.0f;
        s.reset = i == steps / 2;
        // A governor's brake now and then, with values that no rounding keeps.
        if (i % 97 == 3) {
            s.setsVelocity = true;
            s.velocity = Vec3(10.999999f + static_cast<float>(i), -0.0f, -1.0f / 3.0f);
        }
        r.steps.push_back(s);
    }
    for (uint32_t i = 0; i <= steps / r.poseEvery; ++i) {
        float t = static_cast<float>(i) * 0.1f;
        Vec3 truck(3.0f * std::sin(t * 0.2f), 0.5f, 12.0f * t);
        Quat heading = glm::angleAxis(0.3f * std::sin(t * 0.2f), Vec3(0, 1, 0));
        r.poses.push_back({truck, heading});
        for (uint32_t b = 0; b < cargo; ++b) {
            Vec3 offset(0.4f * static_cast<float>(b) - 0.4f, 1.4f, -1.0f - 0.5f * static_cast<float>(b));
            Quat wobble = glm::angleAxis(0.02f * std::sin(t * 3.0f + static_cast<float>(b)), Vec3(1, 0, 0));
            r.poses.push_back({truck + heading * offset, heading * wobble});
        }
    }
    return r;
}

}  // namespace

TEST(ReplayFile, AWrittenRunReadsBackWithEveryStepToTheBitAndPosesToTheMillimetre) {
    Replay r = sampleRun(20.0f, 3);
    std::string bytes = encodeReplay(r);
    Replay back;
    std::string error;
    ASSERT_TRUE(decodeReplay(bytes, back, error)) << error;
    EXPECT_EQ(back.gameVersion, r.gameVersion);
    EXPECT_EQ(back.level, r.level);
    EXPECT_EQ(back.dataHash, r.dataHash);
    EXPECT_EQ(floatBits(back.finishTime), floatBits(r.finishTime));
    EXPECT_EQ(back.money, r.money);
    EXPECT_EQ(back.vehicle, r.vehicle);
    ASSERT_EQ(back.steps.size(), r.steps.size());
    for (size_t i = 0; i < r.steps.size(); ++i) {
        ASSERT_EQ(floatBits(back.steps[i].throttle), floatBits(r.steps[i].throttle)) << i;
        ASSERT_EQ(floatBits(back.steps[i].steer), floatBits(r.steps[i].steer)) << i;
        ASSERT_EQ(back.steps[i].reset, r.steps[i].reset) << i;
        ASSERT_EQ(back.steps[i].setsVelocity, r.steps[i].setsVelocity) << i;
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(floatBits(back.steps[i].velocity[k]), floatBits(r.steps[i].velocity[k])) << i;
    }
    ASSERT_EQ(back.poses.size(), r.poses.size());
    for (size_t i = 0; i < r.poses.size(); ++i) {
        EXPECT_LE(glm::length(back.poses[i].position - r.poses[i].position), 0.0009f) << i;
        EXPECT_GT(std::fabs(glm::dot(back.poses[i].rotation, r.poses[i].rotation)), 0.99999f) << i;
    }
    // The same run writes the same bytes.
    EXPECT_TRUE(encodeReplay(r) == bytes);
}

TEST(ReplayFile, ANinetySecondRunWithFourCargoBoxesFitsIn64KB) {
    std::string bytes = encodeReplay(sampleRun(90.0f, 4));
    EXPECT_LE(bytes.size(), 64u * 1024u);
}

TEST(ReplayFile, TheGhostsPoseLiesBetweenTheSamplesAroundItsTime) {
    Replay r;
    r.bodies = 1;
    r.poseEvery = 6;  // 0.1 s
    r.steps.resize(6);
    r.poses = {{Vec3(0, 0, 0), Quat(1, 0, 0, 0)}, {Vec3(0, 0, 2), Quat(1, 0, 0, 0)}};
    EXPECT_FLOAT_EQ(replayPoseAt(r, 0, 0.05f).position.z, 1.0f);
    EXPECT_FLOAT_EQ(replayPoseAt(r, 0, -1.0f).position.z, 0.0f);
    EXPECT_FLOAT_EQ(replayPoseAt(r, 0, 5.0f).position.z, 2.0f);   // after the end: the last pose
    EXPECT_FLOAT_EQ(replayPoseAt(r, 0, 1e30f).position.z, 2.0f);  // beyond any index
    EXPECT_FLOAT_EQ(replayPoseAt(r, 0, std::nanf("")).position.z, 0.0f);
}

TEST(ReplayFile, ADamagedOrForeignFileIsRefusedWithItsFaultAndTheReplayKept) {
    const std::string good = encodeReplay(sampleRun(5.0f, 2));
    // Rewrites a field and puts a fresh check sum on, so the reader meets the field itself.
    auto resealed = [](std::string bytes, const std::function<void(std::string&)>& change) {
        bytes.resize(bytes.size() - 4);
        change(bytes);
        uint32_t c = replayCheckSum(bytes);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(c >> (8 * i)));
        return bytes;
    };
    const size_t header = 12;                              // the magic
    const size_t format = header;                          // u32
    const size_t afterTexts = header + 4 + 1 + 5 + 1 + 8;  // "0.1.0", "levels/3"
    const size_t vehicle = afterTexts + 8 + 4 + 4 + 4;
    const size_t bodies = vehicle + 4 + 4;
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x10;
    const Case cases[] = {
        {"empty", "", "bad magic"},
        {"another kind of file", "{\"format\":1}", "bad magic"},
        {"a flipped byte", flipped, "check sum"},
        {"cut short", good.substr(0, good.size() - 9), "check sum"},
        {"too large", good + std::string(ReplayLimits::kMaxBytes, 'x'), "larger than 1 MB"},
        {"a newer format", resealed(good, [&](std::string& b) { b[format] = 3; }), "format 3"},
        {"no format", resealed(good, [&](std::string& b) { b[format] = 0; }), "format 0"},
        {"a vehicle below none", resealed(good, [&](std::string& b) { b[vehicle + 3] = '\x80'; }),
         "vehicle out of range"},
        {"a control character in the level",
         resealed(good, [&](std::string& b) { b[header + 4 + 1 + 5 + 1] = '\x1b'; }), "printable"},
        {"no bodies", resealed(good, [&](std::string& b) { std::fill_n(&b[bodies], 4, '\0'); }),
         "body count"},
        {"a huge step count", resealed(good, [&](std::string& b) { std::fill_n(&b[bodies + 4], 4, '\x7f'); }),
         "more steps"},
        {"a step flag from a later game",
         resealed(good, [&](std::string& b) { b[bodies + 4 + 4 + 4 + 1 + 8] = '\x80'; }), "step flag"},
        {"bytes after the poses", resealed(good, [](std::string& b) { b.push_back('\0'); }), "bytes after"},
    };
    for (const Case& c : cases) {
        Replay kept = sampleRun(1.0f, 0);
        kept.level = "kept";
        std::string error;
        EXPECT_FALSE(decodeReplay(c.bytes, kept, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(kept.level, "kept") << c.what;
    }
}

// A run written before the vehicle was (format 1: no vehicle field) reads as it was, naming no
// vehicle; what it holds reads back whole.
TEST(ReplayFile, AFormatOneRunStillReadsAndNamesNoVehicle) {
    const Replay r = sampleRun(5.0f, 1);
    std::string bytes = encodeReplay(r);
    const size_t format = 12;
    const size_t vehicle = format + 4 + 1 + 5 + 1 + 8 + 8 + 4 + 4 + 4;
    bytes.resize(bytes.size() - 4);
    bytes[format] = 1;
    bytes.erase(vehicle, 4);
    const uint32_t c = replayCheckSum(bytes);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(c >> (8 * i)));
    Replay back;
    std::string error;
    ASSERT_TRUE(decodeReplay(bytes, back, error)) << error;
    EXPECT_EQ(back.vehicle, -1);
    EXPECT_EQ(back.money, r.money);
    EXPECT_EQ(back.bodies, r.bodies);
    EXPECT_EQ(back.steps.size(), r.steps.size());
    EXPECT_EQ(back.poses.size(), r.poses.size());
}

TEST(ReplayFile, TheDataHashTellsOneLevelsDataFromAnother) {
    EXPECT_EQ(hashBytes("abc"), hashBytes("abc"));
    EXPECT_NE(hashBytes("abc"), hashBytes("abd"));
    EXPECT_NE(hashBytes("b", hashBytes("a")), hashBytes("a", hashBytes("b")));
}
