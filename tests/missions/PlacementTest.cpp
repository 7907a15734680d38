// Vehicle placement on the start markers, the cargo check's switch, and PartsMissionLogic.
#include "missions/BoxChecker.h"
#include "missions/CarPosition.h"
#include "missions/PartsMissionLogic.h"
#include "tests/missions/MissionFixture.h"

namespace {

// Checks what happens in the first frame of a mission scene: CarPosition shows the chosen vehicle
// and moves it to a marker, BoxChecker sets its starting count, and PartsMissionLogic hides or
// shows its object. All three depend on class-wide mission state, so a test sets the chain, number
// and part 1 flags before it ticks the engine. CarPosition also takes the vehicle number from the
// store.
class PlacementTest : public MissionFixture {
protected:
    void build(int markers, int vehicles) {
        placer = make("placer")->addComponent<CarPosition>();
        for (int i = 0; i < markers; ++i) {
            bh::GameObject* m = make("marker" + std::to_string(i));
            // Markers lie 10 apart and differ by 15 degrees of yaw, so a pose names one marker.
            // The offsets in y and z keep marker 0 off the origin, where a vehicle that was not
            // moved could be taken for placed.
            m->transform().setPosition(bh::Vec3(10.0f * static_cast<float>(i), 1.0f, -3.0f));
            m->transform().setLocalEulerDegrees(bh::Vec3(0.0f, 15.0f * static_cast<float>(i), 0.0f));
            placer->Position.push_back(m);
        }
        for (int i = 0; i < vehicles; ++i) placer->Vehicles.push_back(hidden("vehicle" + std::to_string(i)));
    }
    // The marker whose pose the vehicle took, or -1.
    int markerOf(bh::GameObject* vehicle) {
        for (size_t i = 0; i < placer->Position.size(); ++i) {
            const bh::Transform& m = placer->Position[i]->transform();
            // abs() is needed because a quaternion and its negative are the same rotation.
            // Neighbouring markers, 15 degrees apart, give a dot product of about cos(7.5 degrees)
            // = 0.991, well below the limit.
            if (glm::distance(m.position(), vehicle->transform().position()) < 1e-4f &&
                std::abs(glm::dot(m.rotation(), vehicle->transform().rotation())) > 0.9999f)
                return static_cast<int>(i);
        }
        return -1;
    }

    CarPosition* placer = nullptr;
};

struct PoseCase {
    bool town;
    int32_t mission;
    bool* flag;  // part-1 flag set before the scene starts, or null
    int marker;
};

TEST_F(PlacementTest, StartPoseByChainMissionAndPartOne) {
    // In town, mission n uses marker n - 1 and the flags do not matter. In the forest, missions 1
    // and 2 use markers 0 and 1, then missions 3, 4 and 5 have a pair each, 2/3, 4/5 and 6/7, with
    // the second one used once that mission's own part 1 is reached. A number outside the chain
    // gives no marker.
    const PoseCase cases[] = {
        {true, 1, nullptr, 0},
        {true, 4, nullptr, 3},
        {true, 5, &MissionPass::Mission5Part1Complete, 4},
        {false, 1, nullptr, 0},
        {false, 2, &MissionPass::Mission3Part1Complete, 1},
        {false, 3, nullptr, 2},
        {false, 3, &MissionPass::Mission3Part1Complete, 3},
        {false, 4, nullptr, 4},
        {false, 4, &MissionPass::Mission3Part1Complete, 4},  // another mission's flag
        {false, 4, &MissionPass::Mission4Part1Complete, 5},
        {false, 5, nullptr, 6},
        {false, 5, &MissionPass::Mission5Part1Complete, 7},
        {false, 6, nullptr, -1},
        {true, 0, nullptr, -1},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(std::string(c.town ? "town " : "forest ") + std::to_string(c.mission));
        resetMissionState();
        log.clear();
        Mission2Play::TownMissions = c.town;
        Mission2Play::MissionNoToPlay = c.mission;
        if (c.flag) *c.flag = true;
        store().setInt(keys::kSelectedCar, 2);
        build(8, 7);
        bh::GameObject* vehicle = placer->Vehicles[2];
        // Far from all markers, so a vehicle that was not moved is recognised.
        vehicle->transform().setPosition(bh::Vec3(-50.0f, 0.0f, 0.0f));
        frame();
        EXPECT_TRUE(vehicle->activeSelf());
        EXPECT_TRUE(logged("waqa2"));
        EXPECT_EQ(markerOf(vehicle), c.marker);
        // Without a marker the vehicle is still shown, just not moved.
        if (c.marker < 0) {
            EXPECT_FLOAT_EQ(vehicle->transform().position().x, -50.0f);
        }
        for (int i = 0; i < 7; ++i) {
            if (i != 2) {
                EXPECT_FALSE(placer->Vehicles[static_cast<size_t>(i)]->activeSelf());
            }
        }
    }
}

TEST_F(PlacementTest, AVehicleNumberWithoutEntryShowsNothing) {
    // Seven vehicles have the indices 0 to 6, so 7 is the first one past the end, and -1 must not
    // be used as an index.
    for (int32_t n : {9, 7, -1}) {
        SCOPED_TRACE(n);
        log.clear();
        store().setInt(keys::kSelectedCar, n);
        build(5, 7);
        frame();
        for (bh::GameObject* v : placer->Vehicles) EXPECT_FALSE(v->activeSelf());
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(PlacementTest, AMissingMarkerLeavesTheVehicleWhereTheSceneHasIt) {
    Mission2Play::MissionNoToPlay = 5;
    MissionPass::Mission5Part1Complete = true;
    // Forest mission 5 with part 1 reached needs marker 7, but the list ends at 4. No car is
    // stored in this test, and entry 0 is the one that appears.
    build(5, 1);  // a town-sized marker list in the forest
    placer->Vehicles[0]->transform().setPosition(bh::Vec3(4.0f, 0.0f, 0.0f));
    frame();
    EXPECT_TRUE(placer->Vehicles[0]->activeSelf());
    EXPECT_FLOAT_EQ(placer->Vehicles[0]->transform().position().x, 4.0f);
}

TEST_F(PlacementTest, CargoCheckIsOffOnlyDuringPartOneOfATwoPartMission) {
    struct Case {
        bool parts;
        bool* flag;
        int32_t expected;
    };
    // The count becomes 0 only with the parts flag set and no part 1 reached; any one of the flags
    // is enough to keep it at 5.
    const Case cases[] = {
        {false, nullptr, 5},
        {true, nullptr, 0},
        {true, &MissionPass::Mission4Part1Complete, 5},
        {true, &MissionPass::Mission3Part1Complete, 5},
        {false, &MissionPass::Mission5Part1Complete, 5},
    };
    for (const Case& c : cases) {
        resetMissionState();
        MissionsScript::PartsMission = c.parts;
        if (c.flag) *c.flag = true;
        // The value is settled in the checker's first frame, so each row needs a new one.
        auto* checker = make("checker")->addComponent<BoxChecker>();
        frame();
        EXPECT_EQ(checker->NumObjsPlaced, c.expected);
    }
}

TEST_F(PlacementTest, PartsMissionLogicHidesInPartOneAndShowsFromPartTwo) {
    // Without a target the object hides itself and, as it then gets no steps, stays hidden.
    MissionsScript::PartsMission = true;
    // Both objects carry the same component; only the one given a Target can react to later
    // changes.
    bh::GameObject* self = make("self");
    self->addComponent<PartsMissionLogic>();
    // With a target the controller stays active and can show it again.
    auto* controller = make("controller")->addComponent<PartsMissionLogic>();
    controller->Target = make("cargo");
    frame();
    EXPECT_FALSE(self->activeSelf());
    EXPECT_FALSE(controller->Target->activeSelf());
    // Further frames without a change in state must not bring the target back.
    frames(3);
    EXPECT_FALSE(controller->Target->activeSelf());
    // The target follows the flag within a frame, while the object that hid itself gets no step in
    // which to notice it.
    MissionPass::Mission4Part1Complete = true;
    frame();
    EXPECT_TRUE(controller->Target->activeSelf());
    EXPECT_FALSE(self->activeSelf());

    // Outside a two-part mission the component must leave its object visible.
    resetMissionState();
    bh::GameObject* shown = hidden("shown");
    shown->addComponent<PartsMissionLogic>();
    shown->setActive(true);
    frame();
    EXPECT_TRUE(shown->activeSelf());
}

}  // namespace
