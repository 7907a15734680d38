// How many pixels the game draws follows the frame time, within its bounds.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/SceneResolution.h"

namespace bh {
namespace {

struct Case {
    const char* what;
    float mostDensity;
    bool densityFollows;
    std::vector<std::pair<int, float>> frames;  // runs of (count, seconds)
    float density, shareLow, shareHigh;         // where it ends
};

TEST(SceneResolution, FollowsTheFrameTimeWithinItsBounds) {
    const std::vector<Case> cases = {
        {"a page starts at one pixel a point and sharpens while frames are quick",
         2,
         true,
         {{300, 0.010f}},
         2,
         1,
         1},
        {"slow frames on a page keep one pixel a point", 2, true, {{300, 0.060f}}, 1, 1, 1},
        {"quick, then slow on a page: the scene softens first",
         2,
         true,
         {{300, 0.010f}, {60, 0.060f}},
         2,
         0.5f,
         0.5f},
        {"quick, then slow for longer: the buffer too", 2, true, {{300, 0.010f}, {150, 0.060f}}, 1, 1, 1},
        {"quick again after slow: everything sharp again",
         2,
         true,
         {{300, 0.010f}, {150, 0.060f}, {300, 0.008f}},
         2,
         1,
         1},
        {"slow frames on a fixed dense screen: the scene at one pixel a point",
         2,
         false,
         {{120, 0.060f}},
         2,
         0.5f,
         0.5f},
        {"a plain screen never goes below its own pixels", 1, true, {{300, 0.080f}}, 1, 1, 1},
        {"a slightly slow run takes a small step only", 2, false, {{30, 0.0215f}}, 2, 0.85f, 0.95f},
        {"quick frames with a long stall each run: slow, as the stalls are time too",
         2,
         false,
         {{29, 0.004f}, {1, 0.5f}, {29, 0.004f}, {1, 0.5f}, {29, 0.004f}, {1, 0.5f}},
         2,
         0.5f,
         0.8f},
        {"one very long frame (a scene loading) counts only as half a second",
         2,
         false,
         {{1, 30.0f}, {29, 0.010f}},
         2,
         0.75f,
         0.85f},
        {"frames at the display's rate neither soften nor sharpen",
         2,
         false,
         {{120, 0.060f}, {100, 0.0185f}},
         2,
         0.5f,
         0.5f},
    };
    for (const Case& c : cases) {
        SceneResolution r;
        r.setScreen(c.mostDensity, c.densityFollows);
        for (const auto& [count, seconds] : c.frames)
            for (int i = 0; i < count; ++i) {
                r.frameTook(seconds);
                ASSERT_GE(r.share(), r.lowestShare()) << c.what;
                ASSERT_LE(r.share(), 1.0f) << c.what;
                ASSERT_GE(r.density(), 1.0f) << c.what;
                ASSERT_LE(r.density(), c.mostDensity) << c.what;
                // The scene never goes below one pixel a point.
                ASSERT_GE(r.share() * r.density(), 0.999f) << c.what;
            }
        EXPECT_FLOAT_EQ(r.density(), c.density) << c.what;
        EXPECT_GE(r.share(), c.shareLow) << c.what;
        EXPECT_LE(r.share(), c.shareHigh) << c.what;
    }
}

TEST(SceneResolution, ANewScreenStartsAfresh) {
    SceneResolution r;
    r.setScreen(2, true);
    for (int i = 0; i < 300; ++i) r.frameTook(0.01f);
    for (int i = 0; i < 60; ++i) r.frameTook(0.06f);
    ASSERT_FLOAT_EQ(r.density(), 2.0f);
    ASSERT_FLOAT_EQ(r.share(), 0.5f);
    r.setScreen(1.5f, true);
    EXPECT_FLOAT_EQ(r.density(), 1.0f);
    EXPECT_FLOAT_EQ(r.share(), 1.0f);
}

}  // namespace
}  // namespace bh

namespace bh {
namespace {

// A machine quick at one pixel a point and slow at the next step up (the buffer's pixels cost
// as well as the scene's): it tries the sharper picture more and more rarely instead of
// swinging between the two every second.
TEST(SceneResolution, TriesASharperPictureMoreRarelyEachTimeItFails) {
    SceneResolution r;
    r.setScreen(2, true);
    int sharper = 0;
    float last = r.density();
    int framesAtOne = 0;
    for (int i = 0; i < 6000; ++i) {
        float d = r.density(), scene = r.density() * r.share();
        r.frameTook(0.009f * d * d + 0.0065f * scene * scene);
        if (r.density() > last) ++sharper;
        last = r.density();
        if (r.density() == 1.0f) ++framesAtOne;
    }
    EXPECT_LE(sharper, 7);
    EXPECT_GE(framesAtOne, 5000);
}

}  // namespace
}  // namespace bh
