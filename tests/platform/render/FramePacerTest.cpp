// A recorded run's frames come at the fixed step's rate on the clock, however fast they draw.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/sdl/FramePacer.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

// Plays `frames` frames on a simulated clock: each takes `work(i)` seconds to step and draw,
// then rests as the pacer says. Returns the clock at the end of each frame.
template <class Work>
std::vector<double> play(int frames, Work work) {
    bh::FramePacer pacer(kStep);
    std::vector<double> ends;
    double now = 0;
    for (int i = 0; i < frames; ++i) {
        now += work(i);
        now += pacer.restAfterFrame(now) / 1000.0;
        ends.push_back(now);
    }
    return ends;
}

TEST(FramePacerTest, FastFramesAreHeldToTheStepAndSlowOnesAreNotHeldAtAll) {
    struct Case {
        const char* name;
        double work;    // seconds per frame before the rest
        double period;  // seconds from one frame's end to the next, on average
    };
    const Case cases[] = {
        {"vsync off on a fast machine", 0.0004, kStep},
        {"a display at 144 Hz", 1.0 / 144, kStep},
        {"a display at 60 Hz", kStep, kStep},
        {"a machine that draws at 25 fps", 0.04, 0.04},
    };
    for (const Case& c : cases) {
        std::vector<double> ends = play(600, [&](int) { return c.work; });
        // Within one frame of real time over ten seconds: the 30 s mission lasts 30 s.
        EXPECT_NEAR(ends.back() - ends.front(), 599 * c.period, kStep) << c.name;
    }
}

TEST(FramePacerTest, AfterAHitchTheFramesGoOnAtTheStepWithoutRacingToCatchUp) {
    std::vector<double> ends = play(300, [](int i) { return i == 100 ? 0.5 : 0.001; });
    for (int i = 102; i < 300; ++i) {
        double gap = ends[i] - ends[i - 1];
        EXPECT_GT(gap, kStep - 0.002) << "frame " << i;
        EXPECT_LT(gap, kStep + 0.002) << "frame " << i;
    }
}

}  // namespace
