// The level run controller: per-level settings, countdown, pause, freeze, steering, restarts.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/levels/LevelFixture.h"

using namespace levelstest;

namespace {

class RunController : public LevelScene {
protected:
    // Chooses a level and, for level 1, resumes from the instruction panel as its button does.
    void play(int level) {
        // allButtons() leaves level 1 frozen behind its instructions while the other levels run at
        // once, so without continueBtn() the tests of level 1 would see no clock.
        ai->allButtons(level);
        if (level == 1) ai->continueBtn();
    }
};

// kp is the value the truck's speed control should hold after the start, and timerCount is the
// countdown's length in seconds. The two change at different levels: kp goes from 11 to 15 at
// level 3, the time from 75 to 90 at level 4.
struct LevelCase {
    int level;
    float kp;
    int timerCount;
};

class PerLevel : public RunController, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PerLevel, SetsLimitTimeAndPlacesTheTruck) {
    const LevelCase c = GetParam();
    load();
    named("car")->transform().setPosition(bh::Vec3(-5, 3, -5));
    ai->allButtons(c.level);
    EXPECT_FLOAT_EQ(named("car")->getComponent<truckMaxSpeedControl>()->kp, c.kp);
    EXPECT_EQ(ai->timerCount, c.timerCount);
    EXPECT_EQ(ai->lvl, c.level);
    EXPECT_FALSE(active("starting"));
    EXPECT_TRUE(active("carCamera"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(active("content" + std::to_string(i)), i == c.level) << "content of level " << i;
    const bh::Vec3 pos = named("car")->transform().position();
    if (c.level >= 1 && c.level <= 5) {
        bh::GameObject* marker = named("start" + std::to_string(c.level));
        EXPECT_NEAR(glm::distance(pos, marker->transform().position()), 0.0f, 1e-4f);
        // A quaternion and its negative stand for the same rotation, so the dot product may come
        // out as 1 or -1; the absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(named("car")->transform().rotation(), marker->transform().rotation())),
                    1.0f, 1e-4f);
    } else {
        EXPECT_NEAR(glm::distance(pos, bh::Vec3(-5, 3, -5)), 0.0f, 1e-4f) << "no level: the truck stays";
    }
    // The boxes are set back onto the truck bed.
    EXPECT_EQ(named("box0")->transform().localPosition, bh::Vec3(0, 1, 0));
    EXPECT_EQ(named("box1")->transform().localPosition, bh::Vec3(-0.67f, 1, -2.49f));
}

// Levels outside 1 to 5 still get a limit and a time: 0 and -3 fall in with the low levels, 7 with
// the high ones. They show no content and do not move the truck.
INSTANTIATE_TEST_SUITE_P(Levels, PerLevel,
                         ::testing::Values(LevelCase{1, 11, 75}, LevelCase{2, 11, 75}, LevelCase{3, 15, 75},
                                           LevelCase{4, 15, 90}, LevelCase{5, 15, 90}, LevelCase{0, 11, 75},
                                           LevelCase{-3, 11, 75}, LevelCase{7, 15, 90}));

class Countdown : public RunController, public ::testing::WithParamInterface<int> {};

// The label is the remaining time with its fraction cut off, and the run ends once that whole
// number reaches -1. With 75 s the remainder goes from 1 s at 74 s to -1 s at 76 s, and everything
// strictly between shows 0, so 0 stands for almost two seconds.
TEST_P(Countdown, TruncatesTowardZeroAndTimesOutOneSecondLate) {
    const int level = GetParam();
    load();
    play(level);
    const int total = ai->timerCount;
    // One frame is 1/64 s here: 75 - 1/64 cuts down to 74, so the full 75 never appears while
    // running.
    frame();
    EXPECT_EQ(label(), std::to_string(total - 1)) << "the first running frame";
    // Running time exactly total - 1 s: one second left.
    frames((total - 1) * 64 - 1);
    // One frame has already run, which is why the step above is one short. For level 2 that makes
    // 1 + 4735 = 4736 frames, exactly 74 s.
    EXPECT_EQ(label(), "1");
    frame();
    EXPECT_EQ(label(), "0") << "just after total - 1 s";
    // 0 stays until the running time reaches total + 1 s.
    frames(2 * 64 - 2);
    // This is frame 4863 for level 2, one before 76 s: the remainder is -63/64, which truncates to
    // 0, whereas rounding down would have given -1 and ended the run almost a second earlier.
    EXPECT_TRUE(ai->sg);
    EXPECT_EQ(label(), "0");
    EXPECT_FALSE(active("gameOverPanel"));
    frame();
    EXPECT_FALSE(ai->sg) << "time-out at total + 1 s of running time";
    EXPECT_LE(ai->counter, -1);
    EXPECT_EQ(label(), "0") << "the label keeps its last text";
    EXPECT_TRUE(active("gameOverPanel"));
    EXPECT_TRUE(active("timer"));
    EXPECT_FLOAT_EQ(runningTime(), static_cast<float>(total + 1));
}

// Level 2 runs 75 s, level 4 runs 90 s.
INSTANTIATE_TEST_SUITE_P(Times, Countdown, ::testing::Values(2, 4));

TEST_F(RunController, LevelOneWaitsFrozenBehindTheInstructions) {
    load();
    ai->allButtons(1);
    EXPECT_EQ(adRequests(), 1) << "on choosing the level";
    EXPECT_FALSE(ai->sg);
    EXPECT_TRUE(active("instPanel"));
    EXPECT_FALSE(active("timer"));
    EXPECT_TRUE(active("car"));
    EXPECT_FALSE(vehicle().inputEnabled);
    EXPECT_TRUE(kinematic("car"));
    EXPECT_TRUE(kinematic("box0"));
    EXPECT_TRUE(kinematic("box1"));
    seconds(3);
    // The pause that level 1 applies to itself asks for its advert like any other pause, on top of
    // the one for choosing the level.
    EXPECT_EQ(adRequests(), 2) << "one second after the automatic pause";
    EXPECT_EQ(runningTime(), 0.0f) << "no countdown until continue";
    ai->continueBtn();
    frame();
    EXPECT_EQ(label(), "74");
}

TEST_F(RunController, PauseHoldsTheClockAndContinueKeepsIt) {
    load();
    play(2);
    seconds(10);
    ai->pauseButtonFunction();
    const float atPause = runningTime();
    EXPECT_FALSE(ai->sg);
    EXPECT_FALSE(active("timer"));
    EXPECT_FALSE(vehicle().inputEnabled);
    EXPECT_TRUE(kinematic("car"));
    EXPECT_TRUE(kinematic("box0") && kinematic("box1"));
    seconds(5);
    EXPECT_EQ(runningTime(), atPause) << "paused time does not count";
    EXPECT_FALSE(named("controls")->getComponent<bh::Canvas>()->enabled())
        << "overlay hidden while not running";
    ai->continueBtn();
    EXPECT_TRUE(ai->sg);
    EXPECT_TRUE(active("timer"));
    EXPECT_TRUE(vehicle().inputEnabled);
    EXPECT_FALSE(kinematic("car"));
    EXPECT_FALSE(kinematic("box0") || kinematic("box1"));
    frame();
    EXPECT_FLOAT_EQ(runningTime(), atPause + kDt) << "the countdown goes on from where it stopped";
    ai->startGame();
    EXPECT_EQ(runningTime(), 0.0f) << "a level start resets the running time";
}

TEST_F(RunController, EveryFreezeRequestsAnAdvertOneSecondLater) {
    load();
    play(3);
    const int before = adRequests();
    // Level 3 does not pause itself, so the two pauses here are the only source of new requests.
    // Continuing in between must not cancel the first request.
    ai->pauseButtonFunction();
    ai->continueBtn();
    ai->pauseButtonFunction();
    frames(60);
    EXPECT_EQ(adRequests(), before) << "not before the second is up";
    frames(8);
    EXPECT_EQ(adRequests(), before + 2) << "two freezes, two delayed requests";
}

TEST_F(RunController, GameOverFreezesAndShowsItsPanel) {
    load();
    play(2);
    seconds(2);
    ai->gameOver();
    EXPECT_FALSE(ai->sg);
    EXPECT_TRUE(active("gameOverPanel"));
    EXPECT_TRUE(active("timer")) << "the label stays with its last text";
    EXPECT_FALSE(vehicle().inputEnabled);
    EXPECT_TRUE(kinematic("car") && kinematic("box0") && kinematic("box1"));
    const float at = runningTime();
    seconds(2);
    EXPECT_EQ(runningTime(), at);
}

// stored is the setting before the scene loads, and written is what the level start puts back: 1
// means tilt, 2 means wheel, and the other values tried turn both off and end up as 0.
struct SteeringCase {
    int stored;
    bool tilt;
    bool wheel;
    int written;
};

class Steering : public RunController, public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(Steering, LevelStartAppliesAndRewritesTheStoredType) {
    const SteeringCase c = GetParam();
    store().setInt(keys::kController, c.stored);
    load();
    EXPECT_EQ(ai->cntlr, c.stored) << "read on creation";
    // Both flags begin opposite to the expected result, so a level start that left either one
    // alone would fail.
    vehicle().tiltSteering = !c.tilt;
    vehicle().wheelSteering = !c.wheel;
    play(2);
    EXPECT_EQ(vehicle().tiltSteering, c.tilt);
    EXPECT_EQ(vehicle().wheelSteering, c.wheel);
    EXPECT_EQ(store().getInt(keys::kController), c.written);
    EXPECT_FALSE(store().dirty()) << "saved at the level start";
}

INSTANTIATE_TEST_SUITE_P(Types, Steering,
                         ::testing::Values(SteeringCase{1, true, false, 1}, SteeringCase{2, false, true, 2},
                                           SteeringCase{0, false, false, 0}, SteeringCase{3, false, false, 0},
                                           SteeringCase{-4, false, false, 0}));

TEST_F(RunController, FirstRunStoresTiltAndTheLevelStartAppliesIt) {
    load();
    // On creation the store gets the default 1 while the field stays at 0. The level start brings
    // the two together, so cntlr does not tell the steering type before then on a first run.
    EXPECT_EQ(ai->cntlr, 0);
    EXPECT_EQ(store().getInt(keys::kController, -1), 1);
    play(2);
    EXPECT_EQ(ai->cntlr, 1);
    EXPECT_TRUE(vehicle().tiltSteering);
}

TEST_F(RunController, WheelGoesOffAtEveryStopAndOnAgainWhenDriving) {
    store().setInt(keys::kController, 2);
    load();
    play(2);
    EXPECT_TRUE(vehicle().wheelSteering);
    ai->pauseButtonFunction();
    EXPECT_FALSE(vehicle().wheelSteering);
    ai->continueBtn();
    EXPECT_TRUE(vehicle().wheelSteering);
    ai->selectLevel();
    EXPECT_FALSE(vehicle().wheelSteering);
    play(3);
    EXPECT_TRUE(vehicle().wheelSteering);
    ai->gameOver();
    EXPECT_FALSE(vehicle().wheelSteering);
    ai->restartGame();
    EXPECT_TRUE(vehicle().wheelSteering);
    // Unlike restartGame(), this one waits about a second before it starts the level. The wheel is
    // off during the wait and comes back with the start.
    ai->restartGameBbutton();
    EXPECT_FALSE(vehicle().wheelSteering);
    seconds(1.1f);
    EXPECT_TRUE(vehicle().wheelSteering);
}

TEST_F(RunController, DelayedRestartStartsTheLevelBehindTheLoadingImage) {
    load();
    play(2);
    ai->gameOver();
    // gameOver() has already queued an advert for a second later; reading the count here and
    // checking right after the button keeps that one out of the comparison.
    const int before = adRequests();
    ai->restartGameBbutton();
    EXPECT_EQ(adRequests(), before + 1) << "before the wait";
    EXPECT_TRUE(active("loadingImg2"));
    seconds(0.5f);
    EXPECT_FALSE(ai->sg);
    // Another button meanwhile does not cancel the restart.
    ai->selectLevel();
    seconds(0.6f);
    EXPECT_TRUE(ai->sg);
    EXPECT_FALSE(active("loadingImg2"));
    EXPECT_EQ(ai->lvl, 2);
    EXPECT_TRUE(active("starting")) << "restarts leave the selection panel as it is";
}

TEST_F(RunController, RestartOfLevelOneEndsFrozenAgain) {
    load();
    play(1);
    seconds(1);
    // A restart goes by the level last chosen, so level 1 shows its instructions and freezes
    // again; continueBtn() is needed once more before the clock moves.
    ai->restartGame();
    EXPECT_FALSE(ai->sg);
    EXPECT_TRUE(active("instPanel"));
    EXPECT_FALSE(active("timer"));
}

TEST_F(RunController, BackKeyShowsTheExitPanelWithoutPausing) {
    load();
    play(2);
    engine.input().setKey(bh::Key::Back, true);
    frames(3);
    engine.input().setKey(bh::Key::Back, false);
    EXPECT_TRUE(active("exitpanel"));
    EXPECT_TRUE(ai->sg);
    EXPECT_FLOAT_EQ(runningTime(), 3 * kDt);
}

TEST_F(RunController, OnlyAFullPositiveAxisWhileRunningTurnsTouchControlsOff) {
    load();
    vehicle().touchControls = true;
    ai->allButtons(1);  // paused behind the instructions
    engine.input().setAnalog("Vertical", 1.0f);
    frame();
    EXPECT_TRUE(vehicle().touchControls) << "not while paused";
    // Both axes are turned to -1 before the run continues; otherwise the first running frame would
    // still see the full Vertical axis and switch touch controls off.
    engine.input().setAnalog("Vertical", -1.0f);
    engine.input().setAnalog("Horizontal", -1.0f);
    ai->continueBtn();
    frame();
    EXPECT_TRUE(vehicle().touchControls) << "-1 does not count";
    engine.input().setAnalog("Horizontal", 1.0f);
    frame();
    EXPECT_FALSE(vehicle().touchControls);
    engine.input().clearAnalog("Horizontal");
    engine.input().clearAnalog("Vertical");
    ai->startGame();
    frame();
    EXPECT_FALSE(vehicle().touchControls) << "nothing sets it back";
}

TEST_F(RunController, LoadingImageCoversTheFirstSecond) {
    load();
    EXPECT_TRUE(active("loadingImg"));
    seconds(0.9f);
    EXPECT_TRUE(active("loadingImg"));
    seconds(0.2f);
    EXPECT_FALSE(active("loadingImg"));
}

TEST_F(RunController, SelectLevelShowsThePanelAndLeavesTheRunAlone) {
    load();
    play(2);
    const int before = adRequests();
    ai->selectLevel();
    EXPECT_TRUE(active("starting"));
    EXPECT_FALSE(active("carCamera"));
    EXPECT_TRUE(ai->sg) << "sg is not touched";
    EXPECT_EQ(adRequests(), before + 1);
}

TEST_F(RunController, BackButtonRequestsAnAdvertAndLoadsTheMenu) {
    load();
    ai->backButton();
    EXPECT_EQ(adRequests(), 1);
    EXPECT_EQ(engine.scenes().currentIndex(), 1) << "the load waits for the end of the frame";
    frame();
    EXPECT_EQ(engine.scenes().currentIndex(), 0);
}

TEST_F(RunController, ExitPanelQuits) {
    load();
    ai->ExitPanel();
    EXPECT_TRUE(engine.quitRequested());
}

struct LabelCase {
    int scene;
    int level;
    std::string label;
};

class CompletionLabel : public RunController, public ::testing::WithParamInterface<LabelCase> {};

// In scenes 1 and 2 the label is the level, plus 5 for the second scene, so level 3 of scene 2
// gives "8". A level outside 1 to 5 empties the label in each scene tried, while level 2 in scene
// 3 leaves it as it was.
TEST_P(CompletionLabel, ComesFromLevelAndScene) {
    const LabelCase c = GetParam();
    load(c.scene);
    ai->lvel = "before";
    play(c.level);
    ai->levelComplete();
    EXPECT_EQ(ai->lvel, c.label);
    EXPECT_TRUE(active("levelCompletePanel"));
    EXPECT_FALSE(ai->sg);
}

INSTANTIATE_TEST_SUITE_P(Labels, CompletionLabel,
                         ::testing::Values(LabelCase{1, 1, "1"}, LabelCase{1, 4, "4"}, LabelCase{1, 5, "5"},
                                           LabelCase{2, 1, "6"}, LabelCase{2, 3, "8"}, LabelCase{2, 5, "10"},
                                           LabelCase{3, 2, "before"}, LabelCase{1, 0, ""},
                                           LabelCase{2, 6, ""}, LabelCase{3, 9, ""}));

TEST_F(RunController, RateUsClearsTheFlagButLeavesThePanel) {
    // Writing slot 1 marks the records as existing. Without it the load would count as a first run
    // and zero the 3 in slot 0, and the completion below would reach 1 rather than 4.
    store().setInt(keys::levelRecord(1), 0);
    store().setInt(keys::levelRecord(0), 3);
    load();
    play(1);
    ai->levelComplete();
    EXPECT_TRUE(records->likeUsRateUs) << "level 1 now counts 4";
    EXPECT_TRUE(active("rateUspanel"));
    ai->RateUs();
    EXPECT_FALSE(records->likeUsRateUs);
    EXPECT_TRUE(active("rateUspanel"));
    play(2);
    EXPECT_FALSE(active("rateUspanel")) << "hidden at every level start";
}

}  // namespace
