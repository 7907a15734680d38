// The result lines of the mission panels and the cargo badge, from the run's own state.
#include "missions/BoxChecker.h"
#include "missions/RunResult.h"
#include "platform/settings/SettingsStore.h"
#include "tests/missions/MissionFixture.h"

namespace {

// Drives a RunResult through the mission's static state: a test builds a GameManager and a
// RunResult with its text lines and badge, changes the static loss, coin or game-over fields,
// steps frames and reads the texts back. That state outlives a scene, so a stale value has to be
// planted before build, and a test that goes round more than once must reset between rounds.
class RunResultTest : public MissionFixture {
protected:
    void build(int32_t storedMoney) {
        // The money is stored before either component exists, so the first frame already shows it
        // as the balance.
        store().setInt(keys::kMoney, storedMoney);
        clock = make("clock")->addComponent<GameManager>();
        result = make("result")->addComponent<RunResult>();
        result->EarnedLine = make("earned")->addComponent<bh::Text>();
        result->LostLine = make("lost")->addComponent<bh::Text>();
        result->PaidLine = make("paid")->addComponent<bh::Text>();
        bh::GameObject* badge = make("badge");
        result->CargoBadge = badge->addComponent<bh::Image>();
        // The red channel starts at 0.2, well under the 0.7 the cargo test takes as red, so a red
        // badge can only come from RunResult.
        result->CargoBadge->color = bh::Vec4(0.2f, 0.55f, 0.3f, 0.85f);
        result->CargoBadgeText = make("badgeText", badge)->addComponent<bh::Text>();
        result->CargoBadgeText->text = "CARGO WATCH";
        frame();
    }
    RunResult* result = nullptr;
    GameManager* clock = nullptr;
};

TEST_F(RunResultTest, EachLossNamesItsReasonAndOnlyTheCargoTurnsTheBadgeRed) {
    struct Case {
        const char* what;
        std::vector<RunResult::Loss> raised;
        const char* reason;
        bool badgeRed;
    };
    const Case cases[] = {
        {"clock at zero", {RunResult::Loss::Time}, "Time ran out before the goal.", false},
        {"cargo lost", {RunResult::Loss::Cargo}, "The cargo fell off the truck.", true},
        // The clock may reach zero in the frame after the cargo fell: the first reason stands.
        {"cargo, then time",
         {RunResult::Loss::Cargo, RunResult::Loss::Time},
         "The cargo fell off the truck.",
         true},
        {"time, then cargo",
         {RunResult::Loss::Time, RunResult::Loss::Cargo},
         "Time ran out before the goal.",
         false},
        {"nothing lost", {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMissionState();
        RunResult::loss = RunResult::Loss::Time;  // a stale reason from an earlier scene
        // Building has to drop the stale Time. If it stayed, it would count as the first reason
        // and the cargo case would blame the clock.
        build(300);
        for (RunResult::Loss why : c.raised) RunResult::noteLoss(why);
        frame();
        EXPECT_EQ(result->LostLine->text, c.reason);
        EXPECT_EQ(result->CargoBadgeText->text, c.badgeRed ? "CARGO LOST" : "CARGO WATCH");
        EXPECT_EQ(result->CargoBadge->color.x > 0.7f, c.badgeRed);
        // The loop walks its own copy of the roots, so it does not depend on the list that destroy
        // works on. The frame after it carries out the deferred destruction before the next case
        // builds.
        for (bh::GameObject* root : std::vector<bh::GameObject*>(engine.scenes().sceneRoots()))
            engine.scenes().destroy(root);
        frame();
    }
}

TEST_F(RunResultTest, MoneyLinesShowWhatThisRunAddedAndTheBalance) {
    build(300);
    EXPECT_EQ(result->EarnedLine->text, "Earned $0 this run  -  balance $300");
    GameManager::CoinsCounter = 2;
    GameManager::GameOver = true;  // pays 20 a coin
    // Two coins at 20 make 40, and 300 + 40 = 340 must reach both the store and the line.
    frames(2);
    EXPECT_EQ(store().getInt(keys::kMoney, 0), 340);
    EXPECT_EQ(result->PaidLine->text, "Coins paid $40  -  balance $340");
}

TEST_F(RunResultTest, TheClockAndTheCargoCheckRaiseTheirReasons) {
    build(0);
    GameManager::GameStart = true;
    GameManager::time = 1;
    // With 1 left, a single direct call runs the clock out.
    clock->TimeCounter();
    EXPECT_EQ(RunResult::loss, RunResult::Loss::Time);

    // The first reason stands, so Time must be cleared before the cargo check can record its own.
    RunResult::loss = RunResult::Loss::None;
    GameManager::GameOver = false;
    GameManager::GameStart = true;
    auto* checker = make("checker")->addComponent<BoxChecker>();
    checker->location = make("cargoPlace");  // no box within reach
    frames(2);
    EXPECT_EQ(RunResult::loss, RunResult::Loss::Cargo);
}

}  // namespace
