// The clocks of the three modes while the game is paused: P (a pad's Start), Escape where it
// pauses, and the player stepping away (focus lost, a hidden page) each stop the run's clock
// for as long as the pause lasts, and the clock runs on once play resumes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "levels/AI.h"
#include "missions/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"
#include "tests/support/ShippedRoutes.h"

using namespace bh;

namespace {

enum class Pause { Key, Escape, Away };

struct ClockCase {
    const char* what;
    const char* game;
    std::vector<std::string> toRunning;  // autopilot lines up to a running clock
    Pause pause;
    std::vector<std::string> resume;  // autopilot lines that give play back
    // The clock as the player reads it.
    std::function<std::string(Engine&)> clock;
};

int run(Engine& engine, const std::vector<std::string>& steps) {
    return test::runSteps(engine, steps);
}

std::string textOf(Engine& engine, const char* name) {
    GameObject* o = engine.scenes().findByName(name);
    auto* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "(no " + std::string(name) + ")";
}

class PauseClocksTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(PauseClocksTest, ClockStandsStillWhilePaused) {
    const ClockCase& c = GetParam();
    Engine engine(test::shippedGame(c.game));
    ASSERT_TRUE(engine.start());
    ASSERT_EQ(run(engine, c.toRunning), kExitOk);
    const std::string before = c.clock(engine);
    switch (c.pause) {
        case Pause::Key:
            ASSERT_EQ(run(engine, {"key pause down", "key pause up", "frames 2"}), kExitOk);
            break;
        case Pause::Escape:
            ASSERT_EQ(run(engine, {"key back down", "key back up", "frames 2"}), kExitOk);
            break;
        case Pause::Away:
            engine.playerAway();
            ASSERT_EQ(run(engine, {"wait 5"}), kExitOk);  // away: game time holds
            engine.playerBack();
            break;
    }
    ASSERT_EQ(run(engine, {"wait 5"}), kExitOk);
    EXPECT_EQ(c.clock(engine), before) << "the clock moved while paused";
    ASSERT_EQ(run(engine, c.resume), kExitOk);
    ASSERT_EQ(run(engine, {"wait 3"}), kExitOk);
    EXPECT_NE(c.clock(engine), before) << "the clock did not run on after the pause";
}

using test::operator+;
const std::vector<std::string> kTour =
    test::kTourLevel1 + test::Steps{"press op:panelScript.turnOffPanel", "wait 2"};
const std::vector<std::string> kLevels = test::kTimedLevel1 + test::Steps{"wait 2"};
const std::vector<std::string> kTown = test::kTownMission1 + test::Steps{"press name:Start", "wait 3"};

std::string tourClock(Engine& e) {
    return textOf(e, "Countdown");
}
// The timer label goes away behind the pause panel; the seconds left stay on the controller.
std::string levelsClock(Engine& e) {
    GameObject* brains = e.scenes().findWithTag("brains");
    auto* ai = brains ? brains->getComponent<AI>() : nullptr;
    return ai ? std::to_string(ai->counter) : "(no AI)";
}
std::string missionClock(Engine&) {
    return std::to_string(GameManager::time);
}

const ClockCase kCases[] = {
    {"tour_p", "tour", kTour, Pause::Key, {"press name:Resume", "frames 1"}, tourClock},
    {"tour_escape", "tour", kTour, Pause::Escape, {"key back down", "key back up", "frames 1"}, tourClock},
    {"tour_away", "tour", kTour, Pause::Away, {"press name:Resume", "frames 1"}, tourClock},
    {"levels_p", "levels", kLevels, Pause::Key, {"press name:pauseResume", "frames 1"}, levelsClock},
    {"levels_away", "levels", kLevels, Pause::Away, {"press name:pauseResume", "frames 1"}, levelsClock},
    {"town_p", "missions", kTown, Pause::Key, {"press name:Resume", "frames 1"}, missionClock},
    {"town_escape", "missions", kTown, Pause::Escape, {"press name:Resume", "frames 1"}, missionClock},
    {"town_away", "missions", kTown, Pause::Away, {"press name:Resume", "frames 1"}, missionClock},
};

INSTANTIATE_TEST_SUITE_P(Clocks, PauseClocksTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClockCase>& tested) {
                             return std::string(tested.param.what);
                         });

}  // namespace
