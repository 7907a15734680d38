// The pause menu holds game time at zero and gives back the scale it found, whatever way the
// panels are walked through, and a scene left while paused does not leave the next one frozen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "shell/PauseMenu.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

class PauseTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().setSceneList({"run", "menu"});
        // Neither scene holds a menu of its own that would set the time scale when it loads.
        engine.scenes().setBuilder([](int, SceneManager&) { return true; });
        engine.scenes().loadNow(0);
    }
    PauseMenu* make() {
        GameObject* o = engine.scenes().createObject("Pause");
        auto* menu = o->addComponent<PauseMenu>();
        menu->PausePanel = engine.scenes().createObject("PausePanel", o);
        menu->ConfirmPanel = engine.scenes().createObject("ConfirmPanel", o);
        menu->PausePanel->setActive(false);
        menu->ConfirmPanel->setActive(false);
        return menu;
    }
    void run(PauseMenu& menu, const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            if (step == "Pause") menu.Pause();
            if (step == "Resume") menu.Resume();
            if (step == "AskLeave") menu.AskLeave();
            if (step == "Stay") menu.Stay();
            test::stepFrames(engine, 1);
        }
    }
    Engine engine{EngineOptions{}};
};

TEST_F(PauseTimeTest, EveryWayThroughThePanelsGivesBackTheScaleItFound) {
    struct Case {
        std::vector<std::string> steps;
        bool paused;  // at the end
    };
    const Case cases[] = {
        {{"Pause", "Resume"}, false},
        {{"Pause", "Pause", "Resume"}, false},
        // The pause panel's MAIN MENU asks; STAY goes back to the panel, Resume to the drive.
        {{"Pause", "AskLeave", "Stay", "Resume"}, false},
        {{"Pause", "AskLeave", "Stay", "Pause", "Resume"}, false},
        // The HUD's MENU asks while driving; STAY goes back to the drive.
        {{"AskLeave", "Stay"}, false},
        {{"AskLeave", "AskLeave", "Stay"}, false},
        {{"Pause", "Pause"}, true},
        {{"Pause", "AskLeave"}, true},
    };
    for (float before : {1.0f, 0.5f})
        for (const Case& c : cases) {
            std::string trace = "scale " + std::to_string(before) + ":";
            for (const std::string& s : c.steps) trace += " " + s;
            SCOPED_TRACE(trace);
            engine.time().timeScale = before;
            PauseMenu* menu = make();
            run(*menu, c.steps);
            EXPECT_EQ(menu->Paused, c.paused);
            EXPECT_EQ(engine.time().timeScale, c.paused ? 0.0f : before);
            const double at = engine.time().time;
            test::stepFrames(engine, 6);
            EXPECT_EQ(engine.time().time > at, !c.paused) << "game time runs exactly when not paused";
            engine.scenes().destroy(&menu->gameObject());
            test::stepFrames(engine, 1);
        }
}

// The shipped buttons resume before they load; a load made while paused (the autopilot's,
// a script's) must give time back all the same.
TEST_F(PauseTimeTest, ASceneLeftWhilePausedLeavesTimeRunning) {
    for (const std::vector<std::string>& steps :
         {std::vector<std::string>{"Pause"}, {"AskLeave"}, {"Pause", "AskLeave"}, {"Pause", "Pause"}}) {
        SCOPED_TRACE(steps.size());
        engine.time().timeScale = 1.0f;
        PauseMenu* menu = make();
        run(*menu, steps);
        ASSERT_EQ(engine.time().timeScale, 0.0f);
        engine.scenes().loadScene(1);
        test::stepFrames(engine, 1);
        EXPECT_EQ(engine.time().timeScale, 1.0f);
        const double at = engine.time().time;
        test::stepFrames(engine, 6);
        EXPECT_GT(engine.time().time, at);
    }
}

}  // namespace
