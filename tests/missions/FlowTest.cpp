// Whole missions in a small mission scene: run, clock and goal together across reloads.
#include "platform/ui/Ui.h"
#include "tests/missions/MissionFixture.h"

namespace {

// Plays whole missions in a small scene that is built again on every load, following run, clock
// and goal through start, completion, game over and restart. What must outlast a reload sits in
// static fields and in the store, while the objects are new each time. The builder therefore
// refreshes the fixture's pointers, and after asking for a reload a test steps frames before it
// reads them again.
class FlowTest : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        // The position in this list is the scene index, so the tests load the town with 3.
        engine.scenes().setSceneList({"menu0", "menu1", "garage", "town", "forest"});
        // The index is ignored: every entry, the menus included, gets the same mission scene.
        engine.scenes().setBuilder([this](int, bh::SceneManager&) {
            buildScene();
            return true;
        });
    }
    void buildScene() {
        run = makeMissionRun();
        vehicle = make("vehicle");
        run->Vehicle = {vehicle};
        // The tagged collider sits two levels below the vehicle, and it is the object that the
        // tests hand to the goal.
        collider = make("collider", make("body", vehicle));
        collider->setTag("Town Car Collider");

        clock = make("clock")->addComponent<GameManager>();
        clock->TimeCountTxt = make("time")->addComponent<bh::Text>();
        // A placeholder that stays until the clock first ticks, so "--" proves that no tick has
        // happened.
        clock->TimeCountTxt->text = "--";
        clock->CoinCountText = make("coins")->addComponent<bh::Text>();
        clock->GameOverPanel = hidden("gameOver");

        goal = make("goal", run->Mission1)->addComponent<MissionPass>();
        goal->Santa = hidden("santa");
        goal->MainCamera = make("camera");
        goal->ChildrenCamera = hidden("children");
        goal->Canvas = make("canvas");
        goal->MissionDonePanel = make("done");
    }
    std::string shownTime() const { return clock->TimeCountTxt->text; }

    Mission2Play* run = nullptr;
    GameManager* clock = nullptr;
    MissionPass* goal = nullptr;
    bh::GameObject* vehicle = nullptr;
    bh::GameObject* collider = nullptr;
};

TEST_F(FlowTest, FreshTownMissionOneWaitsCompletesAndLeadsToMissionTwo) {
    Mission2Play::TownMissions = true;
    ASSERT_TRUE(engine.scenes().loadNow(3));
    seconds(3);
    EXPECT_EQ(shownTime(), "--");
    EXPECT_TRUE(run->InfoPanel->activeSelf());
    clock->GameBegins();
    seconds(1);
    EXPECT_EQ(shownTime(), "30");
    seconds(4);
    // Five ticks since the start: 31 - 5 = 26.
    EXPECT_EQ(GameManager::time, 26);

    GameManager::CoinsCounter = 2;
    goal->onTriggerEnter(*collider);
    // Each coin pays 20 and each second left pays 5, so 40 + 130 = 170 from an empty store. The
    // money is written on entering the goal, before the cut-scene ends.
    EXPECT_EQ(store().getInt(keys::kMoney), 20 * 2 + 5 * 26);
    EXPECT_EQ(store().getInt(keys::kTownMissions), 1);
    seconds(3);
    EXPECT_EQ(shownTime(), "26");  // held through the cut-scene
    EXPECT_FALSE(run->MissionComplete->activeSelf());
    // Brings the wait to 4.05 s, just past the moment the panel opens; the small extra keeps the
    // check off the exact edge. The rating panel follows within another second.
    seconds(1.05f);
    EXPECT_TRUE(run->MissionComplete->activeSelf());
    EXPECT_FALSE(run->CarControls->activeSelf());
    EXPECT_FALSE(run->RateUsPanel->activeSelf());
    seconds(1.0f);
    EXPECT_TRUE(run->RateUsPanel->activeSelf());
    EXPECT_EQ(shownTime(), "26");

    run->NextMission2Play();
    frames(2);
    EXPECT_EQ(Mission2Play::MissionNoToPlay, 2);
    EXPECT_TRUE(run->Mission2->activeSelf());
    EXPECT_EQ(GameManager::CoinsCounter, 0);
    // The new scene's clock reads the money back from the store, so it matches the 170 paid above.
    EXPECT_EQ(GameManager::MoneyCounter, 170);
    seconds(1);
    EXPECT_EQ(shownTime(), "35");  // counts at once
}

TEST_F(FlowTest, GameOverByTimeThenRestartOfMissionOneWaitsAgain) {
    Mission2Play::TownMissions = true;
    ASSERT_TRUE(engine.scenes().loadNow(3));
    frame();
    clock->GameBegins();
    GameManager::CoinsCounter = 4;
    // 31 ticks bring the clock to 0, and the extra 0.05 s leaves time to handle the notice that
    // the last tick raised.
    seconds(31.05f);
    EXPECT_EQ(shownTime(), "0");
    EXPECT_TRUE(clock->GameOverPanel->activeSelf());
    EXPECT_FALSE(run->Check);
    EXPECT_FALSE(run->CarControls->activeSelf());
    EXPECT_FALSE(run->MissionComplete->activeSelf());
    // Four coins at 20 each; a lost mission gets nothing for time.
    EXPECT_EQ(store().getInt(keys::kMoney), 80);
    EXPECT_FALSE(GameManager::GameStart);

    run->RestartMission(make("TownRestart"));
    frames(2);
    EXPECT_TRUE(run->Check);
    EXPECT_EQ(GameManager::time, 31);
    seconds(2);
    EXPECT_EQ(GameManager::time, 31);  // waits for the start control again
    EXPECT_EQ(shownTime(), "--");
}

TEST_F(FlowTest, RestartOfALaterMissionCountsAtOnce) {
    Mission2Play::TownMissions = true;
    Mission2Play::MissionNoToPlay = 3;
    ASSERT_TRUE(engine.scenes().loadNow(3));
    seconds(1.05f);
    // The first tick already shows: a later mission does not wait for the start control.
    EXPECT_EQ(shownTime(), "40");
    GameManager::GameOver = true;
    frame();
    run->RestartMission(make("TownRestart"));
    frames(2);
    seconds(1);
    EXPECT_EQ(shownTime(), "40");
}

// A box that falls into a goal holds the clock for the rest of that scene, as goals do; every
// way out of the scene lets it go, so the next mission has its clock and its cargo check.
TEST_F(FlowTest, AHoldByABoxEndsWithTheSceneItHappenedIn) {
    enum class Way { Restart, Menu, Next };
    // The state is reset for each way out, so a hold left by one cannot hide a fault in the next.
    for (Way way : {Way::Restart, Way::Menu, Way::Next}) {
        SCOPED_TRACE(static_cast<int>(way));
        resetMissionState();
        Mission2Play::TownMissions = true;
        Mission2Play::MissionNoToPlay = 2;
        ASSERT_TRUE(engine.scenes().loadNow(3));
        seconds(1.05f);
        EXPECT_EQ(shownTime(), "35");
        bh::GameObject* box = make("box");
        box->setTag("box");
        goal->onTriggerEnter(*box);
        seconds(2);
        EXPECT_EQ(shownTime(), "35");  // held
        EXPECT_TRUE(GameManager::TimeFreeze);
        // The clock is held, but not by the vehicle. This difference is what leaves the cargo
        // check running.
        EXPECT_FALSE(MissionPass::vehicleHolds);
        switch (way) {
            case Way::Restart:
                run->RestartMission(make("TownRestart"));
                break;
            case Way::Menu:
                run->MainMenu();
                break;
            case Way::Next:
                run->NextMission2Play();
                break;
        }
        frames(2);
        EXPECT_FALSE(GameManager::TimeFreeze);
        if (way == Way::Menu) continue;
        seconds(1);
        // Next moves from mission 2 to 3, whose first tick shows 40; a restart plays mission 2
        // again and shows 35.
        EXPECT_EQ(shownTime(), way == Way::Next ? "40" : "35");  // the reloaded mission counts
    }
}

TEST_F(FlowTest, MissionOneAfterACompletedMissionCountsAtOnce) {
    Mission2Play::TownMissions = true;
    GameManager::GameStart = true;  // left set by the mission before
    ASSERT_TRUE(engine.scenes().loadNow(3));
    seconds(1.05f);
    // With GameStart down, mission 1 would still show "--" here, as in the first test.
    EXPECT_EQ(shownTime(), "30");
}

}  // namespace
