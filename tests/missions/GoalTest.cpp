// Goals: the award on every entry, progress only for count + 1, part 1 and the cut-scene.
#include "platform/anim/Animation.h"
#include "tests/missions/MissionFixture.h"

namespace {

// Drives MissionPass by hand: a test sets the class-wide mission number, chain and counts, wires a
// goal to its panels, cameras and part containers, and passes a tagged collider to onTriggerEnter.
// What the entry does at once is checked right after the call, and the delayed steps are reached
// by ticking the engine with seconds(). The class-wide values have to be in place before the
// entry. They outlive the goal they were set for, so the tests that loop over rows reset them at
// the top of the loop.
class GoalTest : public MissionFixture {
protected:
    // Part 1 containers (even index) start shown and part 2 containers hidden, so the switch
    // between them is visible to a test. The closing frame gives the new goal one tick before a
    // collider enters.
    void build() {
        holder = make("missionContainer");
        bh::GameObject* goalObj = make("goal", holder);
        goal = goalObj->addComponent<MissionPass>();
        bh::GameObject** parts[] = {&goal->Mission3Part1, &goal->Mission3Part2, &goal->Mission4Part1,
                                    &goal->Mission4Part2, &goal->Mission5Part1, &goal->Mission5Part2};
        for (int i = 0; i < 6; ++i) *parts[i] = make("part" + std::to_string(i), nullptr, i % 2 == 0);
        goal->Santa = hidden("santa");
        goal->MainCamera = make("mainCamera");
        goal->ChildrenCamera = hidden("childrenCamera");
        goal->Canvas = make("canvas");
        goal->MissionDonePanel = make("donePanel");
        doneAnim = goal->MissionDonePanel->addComponent<bh::Animation>();
        // Ten seconds outlast the four-second cut-scene, so the clip is still running when the
        // scene ends and a small clipTime at that point can only come from a restart.
        doneAnim->clips["done"] = bh::AnimationClip{{{0.0f, {}, {}, {}}, {10.0f, {}, {}, {}}}, false};
        doneAnim->clip = "done";
        frame();
    }
    // A vehicle root with its tagged collider two levels down.
    bh::GameObject* vehicleCollider(const std::string& tag) {
        // A new root overwrites the field on every call, so checks on vehicle concern the one made
        // last.
        vehicle = make("vehicle");
        bh::GameObject* body = make("body", vehicle);
        bh::GameObject* collider = make("collider", body);
        collider->setTag(tag);
        return collider;
    }

    // Direct parent of the goal. The goal's own object goes inactive on arrival, while this
    // container is hidden only when the cut-scene ends.
    bh::GameObject* holder = nullptr;
    MissionPass* goal = nullptr;
    bh::Animation* doneAnim = nullptr;
    bh::GameObject* vehicle = nullptr;
};

// Boxes, both car tags and an unrelated tag enter, with the mission open or already complete; the
// hold and the award must come regardless.
TEST_F(GoalTest, EveryEntryHoldsTheCountAndPaysTheAward) {
    struct Case {
        const char* tag;
        int32_t coins, time, money, expected;
        bool completeBefore;
    };
    // The expected sums fit 20 per coin plus 5 per second left: 3 coins and 12 seconds give 60 +
    // 60 = 120, and 500 + 60 + 50 = 610. Starting from INT32_MAX - 100, the same 120 would pass
    // the limit by 20, so the result is the limit itself.
    const Case cases[] = {
        {"box", 3, 12, 0, 120, false},
        {"Town Car Collider", 3, 10, 500, 610, false},
        {"Forest Car Collider", 0, 0, 7, 7, true},
        {"ground", 1, 1, 0, 25, true},
        // The money stops at the top of its range instead of wrapping into a debt.
        {"box", 3, 12, INT32_MAX - 100, INT32_MAX, false},
        {"Town Car Collider", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        resetMissionState();
        log.clear();
        build();
        GameManager::CoinsCounter = c.coins;
        GameManager::time = c.time;
        GameManager::MoneyCounter = c.money;
        MissionPass::MissionComplete = c.completeBefore;
        goal->onTriggerEnter(*vehicleCollider(c.tag));
        EXPECT_TRUE(GameManager::TimeFreeze);
        EXPECT_EQ(GameManager::MoneyCounter, c.expected);
        EXPECT_EQ(store().getInt(keys::kMoney), c.expected);
        ASSERT_FALSE(log.empty());
        // The log was cleared before build(), so front() also requires that nothing was logged
        // ahead of the remaining time.
        EXPECT_EQ(log.front(), std::to_string(c.time));
    }
}

// Mission 1 with a count of 0 is the next one to record, so the unchanged count shows that a box
// does not pass for an arrival.
TEST_F(GoalTest, ACargoBoxCompletesNothingAndTheHoldStaysUntilTheVehicleArrives) {
    Mission2Play::TownMissions = true;
    Mission2Play::MissionNoToPlay = 1;
    build();
    bh::GameObject* box = make("box");
    box->setTag("box");
    goal->onTriggerEnter(*box);
    // Longer than the four-second cut-scene, so a completion started by the box would have shown
    // by now.
    seconds(5);
    EXPECT_TRUE(GameManager::TimeFreeze);
    EXPECT_FALSE(MissionPass::MissionComplete);
    EXPECT_TRUE(goal->gameObject().activeSelf());
    EXPECT_EQ(MissionsScript::TownMissionCount, 0);
}

TEST_F(GoalTest, ProgressIsRecordedOnlyForTheMissionAfterTheCount) {
    struct Case {
        bool town;
        int32_t mission, count, after;
        bool stored;
    };
    // Mission 2 from count 1 is next in line and recorded. Missions 1 and 3 from count 3 are
    // replays and 5 from 3 is a jump, so count and store stay as they were. Forest mission 6 from
    // count 5 shows that recording does not stop at five.
    const Case cases[] = {
        {true, 2, 1, 2, true},  {true, 1, 3, 3, false}, {true, 3, 3, 3, false},  {true, 5, 3, 3, false},
        {false, 1, 0, 1, true}, {false, 3, 2, 3, true}, {false, 2, 4, 4, false}, {false, 6, 5, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.town ? "town " : "forest ") + std::to_string(c.mission) + " from " +
                     std::to_string(c.count));
        resetMissionState();
        // Seeded apart from every value a goal may write, so an untouched key shows.
        store().setInt(keys::kTownMissions, -1);
        store().setInt(keys::kForestMissions, -1);
        Mission2Play::TownMissions = c.town;
        Mission2Play::MissionNoToPlay = c.mission;
        // Bound to the chain's own counter, so the same checks serve both chains.
        int32_t& count = c.town ? MissionsScript::TownMissionCount : MissionsScript::ForestMissionCount;
        count = c.count;
        // No panels, cameras or parts are wired and no frame is run, so only the immediate effects
        // of the entry are tested.
        auto* g = make("goal")->addComponent<MissionPass>();
        g->onTriggerEnter(*vehicleCollider(c.town ? "Town Car Collider" : "Forest Car Collider"));
        EXPECT_EQ(count, c.after);
        const char* key = c.town ? keys::kTownMissions : keys::kForestMissions;
        EXPECT_EQ(store().getInt(key), c.stored ? c.mission : -1);
        // Progress in one chain must not reach the other chain's key, which keeps its seed of -1.
        const char* other = c.town ? keys::kForestMissions : keys::kTownMissions;
        EXPECT_EQ(store().getInt(other), -1);
    }
}

TEST_F(GoalTest, TownArrivalRunsTheCutSceneAndCompletesFourSecondsLater) {
    Mission2Play::TownMissions = true;
    Mission2Play::MissionNoToPlay = 2;
    MissionsScript::TownMissionCount = 1;
    build();
    GameManager::CoinsCounter = 3;
    GameManager::time = 10;
    goal->onTriggerEnter(*vehicleCollider("Town Car Collider"));
    // 3 coins at 20 and 10 seconds at 5 make 60 + 50 = 110.
    EXPECT_EQ(GameManager::MoneyCounter, 110);
    EXPECT_EQ(store().getInt(keys::kTownMissions), 2);
    EXPECT_FALSE(goal->Canvas->activeSelf());
    // The collider that enters sits two levels down, yet the goal has to find and hide the root,
    // or parts of the vehicle would stay in view.
    EXPECT_EQ(goal->Vehicle, vehicle);
    EXPECT_FALSE(vehicle->activeSelf());
    EXPECT_TRUE(goal->Santa->activeSelf());
    EXPECT_FALSE(goal->MainCamera->activeSelf());
    EXPECT_TRUE(doneAnim->isPlaying());
    // From here on the goal's object is inactive, so the delayed steps below must run without it
    // being active.
    EXPECT_FALSE(goal->gameObject().activeSelf());

    // The checks at 1.9 and 2.1 seconds lie on either side of the change from Santa to
    // ChildrenCamera at two seconds.
    seconds(1.9f);
    EXPECT_FALSE(goal->ChildrenCamera->activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(goal->ChildrenCamera->activeSelf());
    EXPECT_FALSE(goal->Santa->activeSelf());
    EXPECT_TRUE(GameManager::TimeFreeze);
    EXPECT_FALSE(MissionPass::MissionComplete);

    // This brings the total to 4.1 seconds, just past the end of the scene, where completion is
    // set and the hold released together.
    seconds(2.0f);
    EXPECT_TRUE(MissionPass::MissionComplete);
    EXPECT_FALSE(GameManager::TimeFreeze);
    EXPECT_FALSE(goal->ChildrenCamera->activeSelf());
    EXPECT_TRUE(goal->MainCamera->activeSelf());
    EXPECT_FALSE(holder->activeSelf());
    // Without a restart clipTime would be near 4.1 here.
    EXPECT_LT(doneAnim->clipTime, 0.2f);  // played again

    // Once complete, another arrival gets only the award and the hold.
    bh::GameObject* other = vehicleCollider("Town Car Collider");
    auto* second = make("goal2")->addComponent<MissionPass>();
    second->Canvas = make("canvas2");
    frame();
    second->onTriggerEnter(*other);
    EXPECT_TRUE(GameManager::TimeFreeze);
    EXPECT_TRUE(second->Canvas->activeSelf());
    // vehicle now points to the second one, which stays visible because no cut-scene starts for
    // it.
    EXPECT_TRUE(vehicle->activeSelf());
}

struct PartOneCase {
    int32_t mission;
    // Value the clock is set to at part 1, whatever was left on it.
    int32_t seconds;
    bool* flag;
    // Points at the part 1 container; its part 2 partner is at the next index.
    int hiddenPart;  // index into the six part containers
    bool goalHidden;
};

TEST_F(GoalTest, PartOneOpensPartTwoWithFreshSeconds) {
    const PartOneCase cases[] = {
        {3, 61, &MissionPass::Mission3Part1Complete, 0, true},
        {4, 101, &MissionPass::Mission4Part1Complete, 2, false},
        {5, 91, &MissionPass::Mission5Part1Complete, 4, false},
    };
    for (const PartOneCase& c : cases) {
        SCOPED_TRACE(c.mission);
        resetMissionState();
        Mission2Play::MissionNoToPlay = c.mission;
        // One below the mission, because a goal records only count + 1: for mission 4 the count
        // goes from 3 to 4.
        MissionsScript::ForestMissionCount = c.mission - 1;
        build();
        GameManager::time = 50;
        goal->onTriggerEnter(*vehicleCollider("Forest Car Collider"));
        EXPECT_EQ(MissionsScript::ForestMissionCount, c.mission);  // recorded at part 1
        // The clock is replaced, not topped up: mission 3 gives 61, not 50 + 61 = 111.
        EXPECT_EQ(GameManager::time, c.seconds);
        EXPECT_TRUE(*c.flag);
        // A bool adds 0 or 1, so a sum of 1 together with the check above means the other two
        // flags stayed false.
        EXPECT_EQ(MissionPass::Mission3Part1Complete + MissionPass::Mission4Part1Complete +
                      MissionPass::Mission5Part1Complete,
                  1);
        // A cut-scene keeps the hold until it ends, but part 1 releases it before the call
        // returns.
        EXPECT_FALSE(GameManager::TimeFreeze);
        bh::GameObject* parts[] = {goal->Mission3Part1, goal->Mission3Part2, goal->Mission4Part1,
                                   goal->Mission4Part2, goal->Mission5Part1, goal->Mission5Part2};
        EXPECT_FALSE(parts[c.hiddenPart]->activeSelf());
        EXPECT_TRUE(parts[c.hiddenPart + 1]->activeSelf());
        EXPECT_EQ(goal->gameObject().activeSelf(), !c.goalHidden);
        EXPECT_TRUE(doneAnim->isPlaying());
        // No cut-scene and no completion at part 1.
        EXPECT_TRUE(vehicle->activeSelf());
        EXPECT_TRUE(goal->Canvas->activeSelf());
        seconds(5);
        EXPECT_FALSE(MissionPass::MissionComplete);
    }
}

TEST_F(GoalTest, PartTwoGoalCompletesAndClearsEveryPartOneFlag) {
    Mission2Play::MissionNoToPlay = 3;
    MissionsScript::ForestMissionCount = 2;
    build();
    goal->onTriggerEnter(*vehicleCollider("Forest Car Collider"));
    ASSERT_TRUE(MissionPass::Mission3Part1Complete);

    // The parent matters: on completion a goal hides the container it sits in, which the last
    // check reads from Mission3Part2.
    auto* partTwoGoal = make("goal2", goal->Mission3Part2)->addComponent<MissionPass>();
    partTwoGoal->Canvas = goal->Canvas;
    partTwoGoal->Santa = goal->Santa;
    partTwoGoal->MainCamera = goal->MainCamera;
    partTwoGoal->ChildrenCamera = goal->ChildrenCamera;
    partTwoGoal->MissionDonePanel = goal->MissionDonePanel;
    frame();
    partTwoGoal->onTriggerEnter(*vehicleCollider("Forest Car Collider"));
    EXPECT_FALSE(MissionPass::anyPart1Complete());
    // The first goal already raised the count from 2 to 3, and mission 3 is not 3 + 1, so the
    // second entry adds nothing.
    EXPECT_EQ(MissionsScript::ForestMissionCount, 3);
    EXPECT_FALSE(vehicle->activeSelf());
    seconds(4.1f);
    EXPECT_TRUE(MissionPass::MissionComplete);
    EXPECT_FALSE(goal->Mission3Part2->activeSelf());
}

// The flag alone decides that this entry is the final one: the goal is the first one of the
// mission, but with part 1 already reached it starts the cut-scene instead of opening part 2.
TEST_F(GoalTest, AFirstGoalCompletesWhenPartOneWasReachedBeforeARestart) {
    Mission2Play::MissionNoToPlay = 4;
    MissionPass::Mission4Part1Complete = true;
    build();
    goal->onTriggerEnter(*vehicleCollider("Forest Car Collider"));
    EXPECT_FALSE(MissionPass::anyPart1Complete());
    EXPECT_FALSE(vehicle->activeSelf());
    seconds(4.1f);
    EXPECT_TRUE(MissionPass::MissionComplete);
}

// Mission 6 has neither a part 1 nor a cut-scene, so clock, flags, vehicle and goal stay
// untouched. That its count is recorded is checked by the last row of the progress table.
TEST_F(GoalTest, ForestMissionAboveFiveRecordsOnly) {
    Mission2Play::MissionNoToPlay = 6;
    MissionsScript::ForestMissionCount = 5;
    build();
    GameManager::time = 9;
    goal->onTriggerEnter(*vehicleCollider("Forest Car Collider"));
    EXPECT_EQ(GameManager::time, 9);
    EXPECT_FALSE(MissionPass::anyPart1Complete());
    EXPECT_TRUE(vehicle->activeSelf());
    EXPECT_TRUE(goal->gameObject().activeSelf());
}

}  // namespace
