// How many pixels the game draws follows the frame time, within its bounds, as the platform's
// policy says.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/render/SceneResolution.h"

namespace bh {
namespace {

const ResolutionPolicy kDesktop = ResolutionPolicy::desktop();
const ResolutionPolicy kPage = ResolutionPolicy::page();

struct Case {
    const char* what;
    ResolutionPolicy policy;
    float mostDensity;
    bool densityFollows;
    std::vector<std::pair<int, float>> frames;  // runs of (count, seconds)
    float density, shareLow, shareHigh;         // where it ends
};

// Every frame within the bounds: the scene never below one pixel a point.
void frameWithinBounds(SceneResolution& r, float seconds, float mostDensity, const char* what) {
    r.frameTook(seconds);
    ASSERT_GE(r.share(), r.lowestShare()) << what;
    ASSERT_LE(r.share(), 1.0f) << what;
    ASSERT_GE(r.density(), 1.0f) << what;
    ASSERT_LE(r.density(), mostDensity) << what;
    ASSERT_GE(r.share() * r.density(), 0.999f) << what;
}

TEST(SceneResolution, FollowsTheFrameTimeWithinItsBounds) {
    const std::vector<Case> cases = {
        // A page.
        {"a dense page starts with the scene at one pixel a point in a buffer of one and a half and "
         "sharpens the text first, the scene keeping its pixels",
         kPage,
         2,
         true,
         {{150, 0.010f}},
         2,
         0.5f,
         0.5f},
        {"then the scene too", kPage, 2, true, {{800, 0.010f}}, 2, 1, 1},
        {"frames at 60 Hz leave nothing spare: a page stays where it started",
         kPage,
         2,
         true,
         {{600, 1.0f / 60.0f}},
         1.5f,
         0.66f,
         0.67f},
        {"slow frames on a page keep the scene at one pixel a point and the text at one and a half",
         kPage,
         2,
         true,
         {{300, 0.060f}},
         1.5f,
         0.66f,
         0.67f},
        {"quick, then slow on a page: the scene softens first",
         kPage,
         2,
         true,
         {{800, 0.010f}, {90, 0.060f}},
         2,
         0.5f,
         0.5f},
        {"quick, then slow for longer: the buffer too, down to its least",
         kPage,
         2,
         true,
         {{800, 0.010f}, {180, 0.060f}},
         1.5f,
         0.66f,
         0.67f},
        {"quick again after slow: everything sharp again",
         kPage,
         2,
         true,
         {{800, 0.010f}, {180, 0.060f}, {1500, 0.008f}},
         2,
         1,
         1},
        {"a plain screen never goes below its own pixels", kPage, 1, true, {{300, 0.080f}}, 1, 1, 1},
        // A desktop window: its buffer is what it is.
        {"at 60 Hz a desktop window keeps its sharp picture",
         kDesktop,
         2,
         false,
         {{600, 1.0f / 60.0f}},
         2,
         1,
         1},
        {"slow frames on a fixed dense screen: the scene at one pixel a point",
         kDesktop,
         2,
         false,
         {{120, 0.060f}},
         2,
         0.5f,
         0.5f},
        {"a slightly slow run takes a small step only", kDesktop, 2, false, {{30, 0.0215f}}, 2, 0.85f, 0.95f},
        {"quick frames with a long stall each run: slow, as the stalls are time too",
         kDesktop,
         2,
         false,
         {{29, 0.004f}, {1, 0.5f}, {29, 0.004f}, {1, 0.5f}, {29, 0.004f}, {1, 0.5f}},
         2,
         0.5f,
         0.8f},
        {"one very long frame (a scene loading) counts only as half a second",
         kDesktop,
         2,
         false,
         {{1, 30.0f}, {29, 0.010f}},
         2,
         0.75f,
         0.85f},
        {"frames between the two thresholds neither soften nor sharpen",
         kDesktop,
         2,
         false,
         {{120, 0.060f}, {100, 0.0185f}},
         2,
         0.5f,
         0.5f},
    };
    for (const Case& c : cases) {
        SceneResolution r;
        r.setScreen(c.mostDensity, c.densityFollows, c.policy);
        for (const auto& [count, seconds] : c.frames)
            for (int i = 0; i < count; ++i) frameWithinBounds(r, seconds, c.mostDensity, c.what);
        EXPECT_FLOAT_EQ(r.density(), c.density) << c.what;
        EXPECT_GE(r.share(), c.shareLow) << c.what;
        EXPECT_LE(r.share(), c.shareHigh) << c.what;
    }
}

TEST(SceneResolution, ANewScreenStartsAfresh) {
    SceneResolution r;
    r.setScreen(2, true, kPage);
    for (int i = 0; i < 800; ++i) r.frameTook(0.01f);
    for (int i = 0; i < 90; ++i) r.frameTook(0.06f);
    ASSERT_FLOAT_EQ(r.density(), 2.0f);
    ASSERT_FLOAT_EQ(r.share(), 0.5f);
    r.setScreen(1.25f, true, kPage);
    EXPECT_FLOAT_EQ(r.density(), 1.25f);
    EXPECT_FLOAT_EQ(r.share(), 0.8f);
}

// A page whose frames cost the buffer's pixels and the scene's: each step sharper has to pay
// for itself. Cheap steps are kept; a step that costs much more than the one before is taken
// back and tried more and more rarely, so the page spends its time at the plainer picture
// instead of swinging between the two every second.
TEST(SceneResolution, KeepsOnlyTheStepsSharperThatCostLittle) {
    struct Machine {
        const char* what;
        ResolutionPolicy policy;
        std::function<float(float density, float scenePixels)> frame;
        float settlesAt;  // the buffer density most frames are drawn at
        int mostTries;    // steps sharper in all
    };
    const std::vector<Machine> machines = {
        {"the buffer's pixels dear from the first step (the page's own rule, down to its least)", kPage,
         [](float d, float scene) { return 0.006f * d * d + 0.004f * scene * scene; }, 1.5f, 10},
        {"the buffer's pixels dear from the first step (too slow for the sharper picture)", kDesktop,
         [](float d, float scene) { return 0.009f * d * d + 0.0065f * scene * scene; }, 1.0f, 10},
        {"the first two steps cheap, the third dear: the text at one and a half", kPage,
         [](float d, float scene) { return 0.009f + (d > 1.6f ? 0.004f : 0.0003f * d) + 0.0001f * scene; },
         1.5f, 12},
    };
    for (const Machine& m : machines) {
        SceneResolution r;
        r.setScreen(2, true, m.policy);
        int sharper = 0, atSettled = 0;
        float last = r.density();
        for (int i = 0; i < 6000; ++i) {
            frameWithinBounds(r, m.frame(r.density(), r.density() * r.share()), 2, m.what);
            if (r.density() > last) ++sharper;
            last = r.density();
            if (r.density() == m.settlesAt) ++atSettled;
        }
        EXPECT_LE(sharper, m.mostTries) << m.what;
        EXPECT_GE(atSettled, 5000) << m.what;
    }
}

}  // namespace
}  // namespace bh
