// Level records: first run, completions per scene and label, restored buttons, the rate-us rule.
#include <gtest/gtest.h>

#include "tests/levels/LevelFixture.h"

using namespace levelstest;

namespace {

// Plays completions by hand: the tests set the controller's label and call the records directly,
// so no level has to run. The store outlives a load(), which lets one test visit both scenes.
class Records : public LevelScene {
protected:
    void complete(const std::string& label) {
        ai->lvel = label;
        records->controlLevelButtonEnabling();
    }
    // The default of -1 tells a slot that was never written from one that holds 0.
    int stored(int slot) { return store().getInt(keys::levelRecord(slot), -1); }
    // Call this before load(), because the scene start reads the records. Slot 1 is written first
    // so that the start is not taken for a first run, which would zero every slot. A pair for slot
    // 1 still wins, as the loop comes afterwards.
    void seed(std::initializer_list<std::pair<int, int>> slots) {
        store().setInt(keys::levelRecord(1), 0);  // the records exist
        for (auto [slot, count] : slots) store().setInt(keys::levelRecord(slot), count);
    }
};

class FirstRun : public Records, public ::testing::WithParamInterface<int> {};

TEST_P(FirstRun, OpensOnlyLevelOneAndZeroesEverySlot) {
    buttonsCreatedOpen = true;  // even buttons created open are locked on the very first run
    load(GetParam());
    EXPECT_TRUE(interactable(1));
    for (int b = 2; b <= 5; ++b) EXPECT_FALSE(interactable(b)) << "b" << b;
    for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(stored(slot), 0) << "slot " << slot;
    EXPECT_FALSE(records->likeUsRateUs);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FirstRun, ::testing::Values(1, 2));

// For the labels that count, the slot is the label minus 1 and the button is the level's place in
// its scene plus 1: "7" is the second level of scene 2, so it goes to slot 6 and opens b3.
struct CompletionCase {
    int scene;
    std::string label;
    int slot;    // -1: nothing recorded
    int button;  // unlocked button, 0: none
};

class Completion : public Records, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(Completion, CountsInItsSlotAndUnlocksTheNextButton) {
    const CompletionCase c = GetParam();
    load(c.scene);
    complete(c.label);
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_EQ(stored(slot), slot == c.slot ? 1 : 0) << "slot " << slot;
        EXPECT_EQ(records->levelrecord[slot], slot == c.slot ? 1 : 0) << "mirror of slot " << slot;
    }
    for (int b = 2; b <= 5; ++b) EXPECT_EQ(interactable(b), b == c.button) << "b" << b;
    if (c.slot >= 0) {
        EXPECT_FALSE(store().dirty()) << "saved at once";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Labels, Completion,
    ::testing::Values(CompletionCase{1, "1", 0, 2}, CompletionCase{1, "2", 1, 3},
                      CompletionCase{1, "3", 2, 4}, CompletionCase{1, "4", 3, 5},
                      CompletionCase{2, "6", 5, 2}, CompletionCase{2, "7", 6, 3},
                      CompletionCase{2, "8", 7, 4}, CompletionCase{2, "9", 8, 5},
                      // The fifth levels have no slot; labels of the other scene or none count nowhere.
                      CompletionCase{1, "5", -1, 0}, CompletionCase{2, "10", -1, 0},
                      CompletionCase{1, "6", -1, 0}, CompletionCase{2, "1", -1, 0},
                      CompletionCase{1, "", -1, 0}, CompletionCase{3, "1", -1, 0},
                      CompletionCase{1, "01", -1, 0}));

TEST_F(Records, RestoresUnlockedButtonsOfThisSceneOnly) {
    // Slots 0 and 2 belong to scene 1 and open b2 and b4. Slot 6 belongs to scene 2, so here it
    // may only show up in the mirror.
    seed({{0, 1}, {2, 3}, {6, 2}});
    load(1);
    EXPECT_TRUE(interactable(2));
    EXPECT_FALSE(interactable(3)) << "a count of 0 keeps the flag it was created with";
    EXPECT_TRUE(interactable(4));
    EXPECT_FALSE(interactable(5));
    EXPECT_EQ(records->levelrecord[6], 2);
    EXPECT_EQ(stored(0), 1) << "the second visit only reads";

    // Slots 0 and 2 still hold counts, but in scene 2 the same buttons answer to slots 5 to 8, so
    // b2 and b4 stay locked.
    load(2);
    EXPECT_FALSE(interactable(2));
    EXPECT_TRUE(interactable(3)) << "slot 6 opens b3 of scene 2";
    EXPECT_FALSE(interactable(4));
}

TEST_F(Records, CompletionRepeatsAddUp) {
    load(1);
    complete("1");
    complete("1");
    complete("1");
    EXPECT_EQ(stored(0), 3);
    EXPECT_EQ(records->levelrecord[0], 3);
}

// A record at the top of its range stays there: wrapping would lock the next level again and
// make the rate-us rule fire (the wrapped value is a multiple of 4).
TEST_F(Records, ARecordAtTheTopOfItsRangeStaysThere) {
    // The pair replaces the 0 that seed() puts in slot 1, the slot of label "2", which opens b3.
    seed({{1, INT32_MAX}});
    buttonsCreatedOpen = false;
    load(1);
    EXPECT_TRUE(interactable(3));
    complete("2");
    EXPECT_EQ(stored(1), INT32_MAX);
    EXPECT_EQ(records->levelrecord[1], INT32_MAX);
    EXPECT_TRUE(interactable(3));
    EXPECT_FALSE(records->likeUsRateUs);
}

TEST_F(Records, ShowsTheScoreOfTheController) {
    load(1);
    ai->scoreCount = 42;
    complete("5");
    EXPECT_EQ(records->score, 42);
    EXPECT_EQ(named("score")->getComponent<bh::Text>()->text, "42");
}

struct RateCase {
    int count;  // held by slot 2 before a completion of level 5
    bool due;
};

class RateUs : public Records, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateUs, IsDueWhileSomeCountIsANonZeroMultipleOfFour) {
    seed({{2, GetParam().count}});
    load(1);
    EXPECT_FALSE(records->likeUsRateUs) << "false at every scene start";
    complete("5");  // changes no count
    EXPECT_EQ(records->likeUsRateUs, GetParam().due);
}

// 0 is divisible by 4 as well, so the first case holds down the non-zero part of the rule; 3 and 5
// sit on either side of the first hit.
INSTANTIATE_TEST_SUITE_P(Counts, RateUs,
                         ::testing::Values(RateCase{0, false}, RateCase{3, false}, RateCase{4, true},
                                           RateCase{5, false}, RateCase{8, true}, RateCase{12, true}));

TEST_F(Records, RateUsComesBackUntilTheCountMovesOn) {
    seed({{0, 3}});
    load(1);
    complete("1");
    EXPECT_TRUE(records->likeUsRateUs) << "the fourth completion of level 1";
    records->likeUsRateUs = false;  // what the rate-us button does
    // Label "2" raises slot 1 to 1, which is not due. The flag comes back because the rule looks
    // over the other slots too, not just at the one that changed.
    complete("2");
    EXPECT_TRUE(records->likeUsRateUs) << "slot 0 still holds 4";
    records->likeUsRateUs = false;
    complete("1");
    EXPECT_FALSE(records->likeUsRateUs) << "5 is not due";
}

TEST_F(Records, CompletionThroughTheControllerIsRecordedAndShown) {
    load(1);
    // Level 1 starts frozen behind its instructions, so continueBtn() sets the run going first.
    // levelComplete() then sets the label that complete() sets by hand.
    ai->allButtons(1);
    ai->continueBtn();
    ai->levelComplete();
    EXPECT_EQ(ai->lvel, "1");
    EXPECT_EQ(stored(0), 1);
    EXPECT_TRUE(interactable(2));
    EXPECT_TRUE(active("levelCompletePanel"));
    EXPECT_FALSE(active("rateUspanel"));
}

}  // namespace

namespace {

// A button may call the records by name on an object that was never shown.
TEST_F(Records, OperationsBeforeCreationKeepEverySlot) {
    seed({{0, 2}});
    load(1);
    bh::GameObject* o = engine.scenes().createObject("spare records");
    // While the object is inactive, adding the component does not run its creation, so the two
    // calls below meet it before it is set up. They must still take over the stored 2 and count it
    // up to 3.
    o->setActive(false);
    auto* spare = o->addComponent<retainInformation>();
    spare->startingLevelButtonActivation();
    ai->lvel = "1";
    spare->controlLevelButtonEnabling();
    ASSERT_EQ(spare->levelrecord.size(), 10u);
    EXPECT_EQ(spare->levelrecord[0], 3);
    EXPECT_EQ(stored(0), 3);
}

}  // namespace
