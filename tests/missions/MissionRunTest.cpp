// The mission run: limits and content on start, the one reaction to the end, next/restart/menu.
#include "tests/missions/MissionFixture.h"

namespace {

// Runs Mission2Play through a mission's life: its first frame sets the clock and shows the
// content, a later frame reacts to completion or game over, and the button methods lead to the
// next mission, a restart or the menu. Tests that only need the start call buildScene() directly;
// those that follow a reload go through useSceneList(), whose builder calls buildScene() again.
// After a reload two frames are needed, one for the load and one for the new run to start. The
// class-wide flags carry the choice across the load.
class MissionRunTest : public MissionFixture {
protected:
    // A mission scene at `index` of a list of five; reloads rebuild it through `buildScene`.
    void useSceneList(int index) {
        engine.scenes().setSceneList({"s0", "s1", "s2", "s3", "s4"});
        engine.scenes().setBuilder([this](int, bh::SceneManager&) {
            buildScene();
            return true;
        });
        // Builds the first scene through the builder set above. A fatal assertion leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(engine.scenes().loadNow(index));
    }
    // Replaces run, so after a reload the tests look at the new component and not at the one that
    // went with the old scene.
    void buildScene() {
        run = makeMissionRun();
        for (int i = 0; i < 3; ++i) run->Vehicle.push_back(make("vehicle" + std::to_string(i)));
    }
    // Counts from 1 like the mission numbers and does not check the range, so n must be 1 to 5.
    // The list is read from run on each call and so follows a rebuild.
    bh::GameObject* container(int n) {
        bh::GameObject* c[] = {run->Mission1, run->Mission2, run->Mission3, run->Mission4, run->Mission5};
        return c[n - 1];
    }
    int shownContainers() {
        int n = 0;
        for (int i = 1; i <= 5; ++i) n += container(i)->activeSelf() ? 1 : 0;
        return n;
    }

    // The run built last; a pointer copied from it before a reload is stale afterwards.
    Mission2Play* run = nullptr;
};

struct LimitCase {
    bool town;
    int32_t mission;
    int32_t seconds;
    int shownContainer;  // 0: none
    bool startsAtOnce;
};

// Numbers below 1 are treated as mission 1: town 0 gets 31 seconds and forest -3 gets 151, both
// with container 1. Numbers above 5 show no container and leave the clock at the 0 set by the
// reset.
TEST_F(MissionRunTest, TimeLimitsAndContentPerChainAndMission) {
    const LimitCase cases[] = {
        {true, 1, 31, 1, false},   {true, 2, 36, 2, true},   {true, 3, 41, 3, true},
        {true, 4, 61, 4, true},    {true, 5, 81, 5, true},   {true, 0, 31, 1, false},
        {false, 1, 151, 1, false}, {false, 2, 151, 2, true}, {false, 3, 151, 3, true},
        {false, 4, 131, 4, true},  {false, 5, 160, 5, true}, {false, -3, 151, 1, false},
        {true, 6, 0, 0, false},    {false, 7, 0, 0, false},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::string(c.town ? "town " : "forest ") + std::to_string(c.mission));
        resetMissionState();
        Mission2Play::TownMissions = c.town;
        Mission2Play::MissionNoToPlay = c.mission;
        buildScene();
        frame();
        EXPECT_EQ(GameManager::time, c.seconds);
        EXPECT_EQ(GameManager::GameStart, c.startsAtOnce);
        // Together with the check below, this rules out a second container being shown beside the
        // right one.
        EXPECT_EQ(shownContainers(), c.shownContainer ? 1 : 0);
        if (c.shownContainer) {
            EXPECT_TRUE(container(c.shownContainer)->activeSelf());
        }
        // Pedals and info panel belong to the first mission alone, which is also the one that
        // waits for its start.
        const bool first = c.shownContainer == 1;
        EXPECT_EQ(run->Accelerator->activeSelf(), first);
        EXPECT_EQ(run->Brake->activeSelf(), first);
        EXPECT_EQ(run->InfoPanel->activeSelf(), first);
    }
}

// Mission 1 does not raise the flag, but does not clear it either. That is why a restart has to
// clear it beforehand.
TEST_F(MissionRunTest, MissionOneKeepsAStartFlagLeftSetByAnEarlierMission) {
    GameManager::GameStart = true;
    buildScene();
    frame();
    EXPECT_TRUE(GameManager::GameStart);
    EXPECT_EQ(GameManager::time, 151);
}

// Check is true while the run still waits for an end and turns false at the first one, which
// blocks a second reaction.
TEST_F(MissionRunTest, CompletionIsHandledOnceWithTheRateUsPanelASecondLater) {
    store().setInt(keys::kSelectedCar, 2);
    buildScene();
    frame();
    EXPECT_EQ(run->VehicleNumber, 2);
    MissionPass::MissionComplete = true;
    frame();
    EXPECT_FALSE(run->Check);
    EXPECT_FALSE(run->CarControls->activeSelf());
    EXPECT_TRUE(run->MissionComplete->activeSelf());
    EXPECT_FALSE(run->RateUsPanel->activeSelf());
    // At 60 frames a second the panel is due 60 frames after completion: after 58 it is still
    // hidden, after 60 it is shown.
    frames(58);
    EXPECT_FALSE(run->RateUsPanel->activeSelf());
    frames(2);
    EXPECT_TRUE(run->RateUsPanel->activeSelf());

    // A later game over in the same scene changes nothing here.
    run->CarControls->setActive(true);
    GameManager::GameOver = true;
    frame();
    EXPECT_TRUE(run->CarControls->activeSelf());
}

// One frame contains both steps: the run has to read GameOver before the clock resets it, or the
// controls would stay on screen.
TEST_F(MissionRunTest, GameOverIsSeenBeforeTheClockConsumesIt) {
    buildScene();
    auto* clock = make("clock")->addComponent<GameManager>();
    clock->GameOverPanel = hidden("gameOver");
    frame();
    GameManager::GameOver = true;
    frame();
    EXPECT_FALSE(GameManager::GameOver);  // consumed by the clock
    EXPECT_TRUE(clock->GameOverPanel->activeSelf());
    EXPECT_FALSE(run->Check);  // but the run saw it first
    EXPECT_FALSE(run->CarControls->activeSelf());
    EXPECT_FALSE(run->MissionComplete->activeSelf());
    // Check is already false, so a completion arriving after the game over must not open its
    // panel.
    MissionPass::MissionComplete = true;
    frame();
    EXPECT_FALSE(run->MissionComplete->activeSelf());
}

TEST_F(MissionRunTest, NextMissionReloadsTheSceneWithTheFollowingMission) {
    Mission2Play::TownMissions = true;
    Mission2Play::MissionNoToPlay = 2;
    useSceneList(3);
    frame();
    MissionPass::MissionComplete = true;
    frame();
    // The number, the cleared notice and the new container take effect at once on the old run; the
    // reload follows in the next frame.
    run->NextMission2Play();
    EXPECT_EQ(Mission2Play::MissionNoToPlay, 3);
    EXPECT_FALSE(MissionPass::MissionComplete);
    EXPECT_TRUE(run->Check);
    EXPECT_TRUE(run->LoadImage->activeSelf());
    EXPECT_TRUE(run->Mission3->activeSelf());
    frame();  // the load happens
    EXPECT_EQ(engine.scenes().currentIndex(), 3);
    // The rebuilt run starts in this second frame and sets the 41 seconds of town mission 3.
    frame();
    EXPECT_EQ(GameManager::time, 41);
    EXPECT_TRUE(run->Mission3->activeSelf());
}

// The number goes from 5 to 6 without a load, as there is no sixth mission to show.
TEST_F(MissionRunTest, NextAfterTheLastMissionOnlyRaisesTheNumber) {
    Mission2Play::MissionNoToPlay = 5;
    useSceneList(4);
    frame();
    run->NextMission2Play();
    EXPECT_EQ(Mission2Play::MissionNoToPlay, 6);
    EXPECT_FALSE(run->LoadImage->activeSelf());
    EXPECT_FALSE(engine.scenes().loadRequested());
}

// Both calls go from 2 to 3, so the chain alone makes the difference: forest mission 3 has two
// parts, town mission 3 does not.
TEST_F(MissionRunTest, NextIntoAForestTwoPartMissionMarksItAsOne) {
    Mission2Play::MissionNoToPlay = 2;
    useSceneList(4);
    frame();
    run->NextMission2Play();
    EXPECT_TRUE(MissionsScript::PartsMission);
    Mission2Play::TownMissions = true;
    Mission2Play::MissionNoToPlay = 2;
    run->NextMission2Play();
    EXPECT_FALSE(MissionsScript::PartsMission);
}

struct RestartCase {
    int32_t mission;
    const char* button;
    bool townBefore;
    bool startAfter;  // GameStart once the reloaded scene started
    bool townAfter;
};

// "TownRestart" switches the town chain on, in mission 4 as in mission 1. "ForestRestart" leaves
// the chain as it was, which the mission 3 row shows by starting and ending with true.
TEST_F(MissionRunTest, RestartReloadsAndOnlyMissionOneWaitsAgain) {
    const RestartCase cases[] = {
        {1, "TownRestart", false, false, true},
        {1, "ForestRestart", false, false, false},
        {3, "ForestRestart", true, true, true},
        {4, "TownRestart", false, true, true},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mission) + " " + c.button);
        resetMissionState();
        Mission2Play::MissionNoToPlay = c.mission;
        Mission2Play::TownMissions = c.townBefore;
        MissionPass::Mission4Part1Complete = true;
        useSceneList(c.townBefore ? 3 : 4);
        frame();
        // Set on purpose: mission 1 keeps a leftover start flag, so finding it false after the
        // reload proves that the restart cleared it.
        GameManager::GameStart = true;
        GameManager::GameOver = true;
        MissionPass::MissionComplete = true;
        run->RestartMission(make(c.button));
        EXPECT_EQ(Mission2Play::TownMissions, c.townAfter);
        EXPECT_FALSE(GameManager::GameOver);
        EXPECT_FALSE(MissionPass::MissionComplete);
        EXPECT_TRUE(run->LoadImage->activeSelf());
        EXPECT_FALSE(run->CarControls->activeSelf());
        EXPECT_TRUE(engine.scenes().loadRequested());
        // The first frame performs the load, the second starts the rebuilt run.
        frames(2);
        EXPECT_EQ(engine.scenes().currentIndex(), c.townBefore ? 3 : 4);
        EXPECT_EQ(GameManager::GameStart, c.startAfter);
        EXPECT_EQ(Mission2Play::MissionNoToPlay, c.mission);
        // A restart keeps part 1 reached.
        EXPECT_TRUE(MissionPass::Mission4Part1Complete);
    }
}

TEST_F(MissionRunTest, MenuClearsTheChainTheNoticesAndAbandonedPartOne) {
    Mission2Play::TownMissions = true;
    Mission2Play::MissionNoToPlay = 4;
    // The flag belongs to mission 5 while mission 4 is being played, so the menu has to clear more
    // than the current mission's flag.
    MissionPass::Mission5Part1Complete = true;
    useSceneList(3);
    frame();
    GameManager::GameOver = true;
    MissionPass::MissionComplete = true;
    // Lets the run react to the end, which turns Check false; only then does the later check show
    // that MainMenu() sets it back.
    frame();
    run->MainMenu();
    EXPECT_FALSE(Mission2Play::TownMissions);
    EXPECT_FALSE(MissionPass::anyPart1Complete());
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_FALSE(MissionPass::MissionComplete);
    EXPECT_TRUE(run->Check);
    EXPECT_TRUE(run->LoadImage->activeSelf());
    EXPECT_EQ(engine.scenes().requestedIndex(), 1);
    // The chosen number survives the way to the menu, unlike the chain and the part 1 flags.
    EXPECT_EQ(Mission2Play::MissionNoToPlay, 4);
}

}  // namespace
