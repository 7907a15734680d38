// The mission clock: when the countdown moves, its end in game over, coins and the money.
#include "missions/CoinsCollection.h"
#include "platform/anim/Animation.h"
#include "platform/ui/Ui.h"
#include "tests/missions/MissionFixture.h"

namespace {

class ClockTest : public MissionFixture {
protected:
    void build() {
        bh::GameObject* root = make("clock");
        clock = root->addComponent<GameManager>();
        bh::GameObject* timeObj = make("time", root);
        timeText = timeObj->addComponent<bh::Text>();
        timeText->text = "scene";
        anim = timeObj->addComponent<bh::Animation>();
        anim->clips["blink"] = bh::AnimationClip{{{0.0f, {}, {}, {}}, {5.0f, {}, {}, {}}}, false};
        coinText = make("coins", root)->addComponent<bh::Text>();
        panel = hidden("gameOver", root);
        clock->TimeCountTxt = timeText;
        clock->CoinCountText = coinText;
        clock->GameOverPanel = panel;
        clock->TimeChanging = "blink";
    }

    GameManager* clock = nullptr;
    bh::Text* timeText = nullptr;
    bh::Text* coinText = nullptr;
    bh::Animation* anim = nullptr;
    bh::GameObject* panel = nullptr;
};

TEST_F(ClockTest, StartLoadsMoneyZeroesCoinsAndTicksOnlyWhileStartedAndNotHeld) {
    store().setInt(keys::kMoney, 250);
    GameManager::CoinsCounter = 7;
    GameManager::time = 31;
    build();
    frame();
    EXPECT_EQ(GameManager::MoneyCounter, 250);
    EXPECT_EQ(GameManager::CoinsCounter, 0);

    // Waiting for the start control: nothing moves and the scene's text stays.
    seconds(3);
    EXPECT_EQ(GameManager::time, 31);
    EXPECT_EQ(timeText->text, "scene");

    clock->GameBegins();
    seconds(1);
    EXPECT_EQ(GameManager::time, 30);
    EXPECT_EQ(timeText->text, "30");

    // Each hold stops the count, and lifting it lets it go on.
    for (bool* hold : {&GameManager::TimeFreeze, &MissionPass::MissionComplete}) {
        *hold = true;
        seconds(2);
        EXPECT_EQ(GameManager::time, 30);
        *hold = false;
    }
    seconds(1);
    EXPECT_EQ(GameManager::time, 29);
}

// Real frames are uneven: the one-second tick keeps to whole seconds of game time all the same.
TEST_F(ClockTest, TheCountKeepsToGameTimeUnderUnevenFrames) {
    GameManager::time = 151;
    GameManager::GameStart = true;
    build();
    frame();  // the clock starts: its first tick is due one second from here
    const double start = engine.time().time;
    const float pattern[] = {0.015625f, 0.046875f, 0.0078125f, 0.03125f, 0.0234375f, 0.01171875f};
    for (int i = 0; engine.time().time - start < 100.0; ++i) engine.tick(pattern[i % 6]);
    EXPECT_EQ(GameManager::time, 151 - static_cast<int32_t>(engine.time().time - start));
}

TEST_F(ClockTest, LastTenTicksRestartTheClipAndZeroEndsTheMissionOnce) {
    store().setInt(keys::kMoney, 100);
    GameManager::time = 12;
    GameManager::GameStart = true;
    build();
    frame();
    GameManager::CoinsCounter = 3;
    seconds(2);  // 11, 10
    EXPECT_EQ(GameManager::time, 10);
    EXPECT_FALSE(anim->isPlaying());
    seconds(1);  // 9
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->clip, "blink");
    seconds(0.5f);
    EXPECT_GT(anim->clipTime, 0.3f);
    seconds(0.5f);  // 8: the clip starts again
    EXPECT_LT(anim->clipTime, 0.1f);

    seconds(8);  // down to 0
    EXPECT_EQ(GameManager::time, 0);
    EXPECT_EQ(timeText->text, "0");
    // The tick that reached zero raised the notice; the next frame's step pays out and consumes it.
    EXPECT_TRUE(GameManager::GameOver);
    EXPECT_FALSE(panel->activeSelf());
    frame();
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_FALSE(GameManager::GameStart);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(GameManager::MoneyCounter, 160);
    EXPECT_EQ(store().getInt(keys::kMoney), 160);
    seconds(3);
    EXPECT_EQ(GameManager::time, 0);
    EXPECT_EQ(store().getInt(keys::kMoney), 160);
}

TEST_F(ClockTest, GameOverPaysTheCoinsShowsThePanelAndWritesTheMoney) {
    struct Case {
        int32_t money, coins, expected;
    };
    // No coins still shows the panel; the payout stops at the top of the range.
    for (const Case& c : {Case{40, 0, 40}, Case{40, 3, 100}, Case{INT32_MAX - 10, 1, INT32_MAX},
                          Case{INT32_MAX, INT32_MAX, INT32_MAX}}) {
        SCOPED_TRACE(c.money);
        resetMissionState();
        store().setInt(keys::kMoney, c.money);
        build();
        frame();
        GameManager::CoinsCounter = c.coins;
        GameManager::GameOver = true;
        frame();
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(store().getInt(keys::kMoney), c.expected);
        EXPECT_FALSE(GameManager::GameOver);
        for (bh::GameObject* root : std::vector<bh::GameObject*>(engine.scenes().sceneRoots()))
            engine.scenes().destroy(root);
        frame();
    }
}

TEST_F(ClockTest, ASceneStartedWithTheNoticeRaisedGetsNoTicks) {
    GameManager::GameOver = true;
    GameManager::GameStart = true;
    GameManager::time = 20;
    build();
    seconds(3);
    EXPECT_FALSE(clock->isInvoking("TimeCounter"));
    EXPECT_EQ(GameManager::time, 20);
}

TEST_F(ClockTest, CoinCountsOnceAndOnlyForTheVehicle) {
    build();
    frame();
    for (const char* tag : {"Town Car Collider", "Forest Car Collider"}) {
        bh::GameObject* coinObj = make("coin");
        auto* coin = coinObj->addComponent<CoinsCollection>();
        bh::GameObject* box = make("box");
        box->setTag("box");
        coin->onTriggerEnter(*box);
        EXPECT_TRUE(coinObj->activeSelf());
        bh::GameObject* car = make("car");
        car->setTag(tag);
        coin->onTriggerEnter(*car);
        EXPECT_FALSE(coinObj->activeSelf());
    }
    EXPECT_EQ(GameManager::CoinsCounter, 2);
    frame();
    EXPECT_EQ(coinText->text, "2");
}

}  // namespace
