// The tour panel's words after a level ends, in the shipped tour scenes: they follow what happened
// to the clock and to the crate, whatever buttons an earlier level left on the panel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "levelscenes/TourResult.h"
#include "levelscenes/finishLineScript.h"
#include "levelscenes/panelScript.h"
#include "levelscenes/persist.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Placement.h"
#include "platform/ui/Ui.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

class TourResultWords : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([](std::string_view) {});
        setErrorSink([this](std::string_view m) { errors.emplace_back(m); });
    }
    // A new run of the tour game, for each case.
    void fresh() {
        engine.reset();
        engine = std::make_unique<Engine>(bh::test::shippedGame("tour"));
        ASSERT_TRUE(engine->start());
        frames(2);
    }
    void TearDown() override {
        engine.reset();
        setLogSink({});
        setErrorSink({});
    }
    void frames(int n) { bh::test::stepFrames(*engine, n); }
    void seconds(float s) { bh::test::stepSeconds(*engine, s); }
    persist& rig() { return *engine->scenes().findWithTag("persist")->getComponent<persist>(); }
    panelScript& panel() { return *rig().panl->getComponent<panelScript>(); }
    std::string title() { return rig().panl->getComponent<TourResult>()->Title->text; }
    std::string subtitle() { return rig().panl->getComponent<TourResult>()->Subtitle->text; }
    // Enters level `index` from its menu and starts it, as the START button does.
    void startLevel(int index) {
        engine->scenes().loadScene(1);
        frames(3);
        engine->scenes().loadScene(index);
        frames(3);
        panel().turnOffPanel();
        frames(2);
    }
    // The truck, with whatever rests on it, onto the level's finish line.
    void driveOverTheFinish() {
        auto finishes = engine->scenes().findObjectsOfType<finishLineScript>();
        ASSERT_EQ(finishes.size(), 1u);
        const Transform& line = finishes[0]->gameObject().transform();
        placeWithLoad(*rig().vehicle, line.position(), line.rotation());
        frames(3);
    }

    std::unique_ptr<Engine> engine;
    std::vector<std::string> errors;
};

TEST_F(TourResultWords, FollowWhatHappenedToTheClockAndTheCrate) {
    struct Case {
        const char* what;
        std::function<void()> play;
        const char* title;
        const char* subtitle;  // its start
        bool counted;          // the level-finished flag of the first level
    };
    const std::vector<Case> cases = {
        {"finish with the crate aboard",
         [this] {
             seconds(2.0f);
             driveOverTheFinish();
         },
         "LEVEL DELIVERED", "The crate made it with 5", true},
        {"finish with the crate left at the start line",
         [this] {
             GameObject& crate = *rig().bx;
             placeWithLoad(crate, crate.transform().position() + Vec3(6.0f, 0.0f, 0.0f), Quat(1, 0, 0, 0));
             seconds(1.0f);
             driveOverTheFinish();
         },
         "LEVEL FINISHED", "The truck finished with 5", true},
        {"the clock runs out", [this] { seconds(61.0f); }, "TIME RAN OUT", "Restart to try the level again",
         false},
        // NEXT leaves the finished level's buttons on the panel for the next level.
        {"finish, NEXT, then the next level's clock runs out",
         [this] {
             driveOverTheFinish();
             panel().next();
             seconds(1.5f);
             ASSERT_EQ(engine->scenes().currentIndex(), 4);
             panel().turnOffPanel();
             seconds(61.0f);
         },
         "TIME RAN OUT", "Restart to try the level again", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        startLevel(3);
        ASSERT_TRUE(panel().startGame);
        c.play();
        EXPECT_TRUE(rig().panl->activeSelf());
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(subtitle().rfind(c.subtitle, 0), 0u) << subtitle();
        EXPECT_EQ(rig().l1, c.counted);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

}  // namespace
