// Splits: a run driven along its best's road gets, at each gate, its time there less the
// best's, whatever way the road turns; a run without a best gets none, and one that went wide
// of a gate, backed over one or outlasted the best gets only the splits it earned.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/data/RunSplits.h"

using namespace bh;

namespace {

// The road: 150 m north, then a right-angle turn and 200 m east.
Vec3 roadAt(float metres) {
    if (metres <= 150.0f) return {0.0f, 0.5f, metres};
    return {metres - 150.0f, 0.5f, 150.0f};
}

// The road's sideways direction at a distance (left of the way driven).
Vec3 sideAt(float metres) {
    return metres <= 150.0f ? Vec3(-1, 0, 0) : Vec3(0, 0, 1);
}

// A best run that drove the road at 10 m/s and finished after `finish` seconds (samples every
// 0.1 s, with the closing samples after the finish as the recorder leaves them).
Replay bestRun(float finish) {
    Replay r;
    r.level = "levels/2";
    r.finishTime = finish;
    r.poseEvery = 6;
    r.bodies = 1;
    for (int k = 0; k * 0.1f <= finish + 0.5f; ++k)
        r.poses.push_back({roadAt(10.0f * 0.1f * k), Quat(1, 0, 0, 0)});
    return r;
}

struct Drive {
    const char* name;
    bool hasBest;
    float speed;      // metres a second along the road
    float wideUntil;  // the run drives 20 m beside the road up to here
    float backAt;     // a distance where the run backs 5 m and drives on (0: never)
    float seconds;    // how long the run drives
    std::vector<float> splits;
};

}  // namespace

TEST(RunSplits, ARunGetsItsTimeLessTheBestsAtEveryGateItPassed) {
    // The best passes its gates at 100 m (10 s), 200 m (20 s) and 300 m (30 s); its road goes on
    // to 350 m but it finished at 32 s, so no gate comes after 320 m.
    const Drive drives[] = {
        {"ahead", true, 12.5f, 0, 0, 30, {-2.0f, -4.0f, -6.0f}},
        {"behind", true, 8.0f, 0, 0, 40, {2.5f, 5.0f, 7.5f}},
        {"no best run", false, 10.0f, 0, 0, 40, {}},
        {"longer than the best", true, 5.0f, 0, 0, 80, {10.0f, 20.0f, 30.0f}},
        {"wide of the first gate", true, 10.0f, 120, 0, 40, {0.0f, 0.0f}},
        {"backs over a gate", true, 10.0f, 0, 101, 40, {0.0f, 1.5f, 1.5f}},
    };
    for (const Drive& d : drives) {
        SCOPED_TRACE(d.name);
        RunSplits splits;
        splits.reset(d.hasBest ? splitGatesOf(bestRun(32.0f), RunSplits::kSpacing)
                               : std::vector<SplitGate>{});
        std::vector<float> got;
        auto where = [&](float metres) {
            return roadAt(metres) + (metres < d.wideUntil ? 20.0f : 0.0f) * sideAt(metres);
        };
        const float dt = 1.0f / 60.0f;
        float along = 0, clock = 0;
        bool backed = false;
        Vec3 at = where(0);
        auto move = [&](float metres) {
            along += metres;
            const Vec3 next = where(along);
            if (auto s = splits.advance(at, clock, next, clock + dt)) got.push_back(*s);
            at = next;
            clock += dt;
        };
        while (clock < d.seconds) {
            // Backing 5 m takes a second; driving them again at 10 m/s half of one more.
            if (d.backAt > 0 && !backed && along >= d.backAt) {
                backed = true;
                for (int b = 0; b < 60; ++b) move(-5.0f / 60.0f);
            }
            move(d.speed * dt);
        }
        ASSERT_EQ(got.size(), d.splits.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], d.splits[i], 0.02f) << "split " << i;
    }
}

TEST(RunSplits, GatesFollowTheBestsRoadAndStopAtItsFinish) {
    const std::vector<SplitGate> gates = splitGatesOf(bestRun(32.0f), RunSplits::kSpacing);
    ASSERT_EQ(gates.size(), 3u);
    // The first on the northward leg facing north, the others past the turn facing east.
    EXPECT_NEAR(gates[0].at.z, 100.0f, 0.01f);
    EXPECT_NEAR(gates[0].heading.z, 1.0f, 1e-5f);
    EXPECT_NEAR(gates[1].at.x, 50.0f, 0.01f);
    EXPECT_NEAR(gates[1].heading.x, 1.0f, 1e-5f);
    EXPECT_NEAR(gates[2].seconds, 30.0f, 0.01f);
    // A best too short for one gate, and one without samples, give none.
    EXPECT_TRUE(splitGatesOf(bestRun(9.0f), RunSplits::kSpacing).empty());
    EXPECT_TRUE(splitGatesOf(Replay{}, RunSplits::kSpacing).empty());
}
