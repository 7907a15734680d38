// The cargo check against real colliders: five "box" colliders must stay near the cargo place.
#include "missions/BoxChecker.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "tests/missions/MissionFixture.h"

namespace {

// Sets tagged box colliders around a cargo place, steps the engine and counts how often BoxChecker
// raises game over. The cases of a test share one engine, so each resets the mission state, sets
// the static flags that gate the check, builds its own objects and destroys them at the end. The
// last test has no checker: it raises game over by hand and looks at which vehicle gets frozen.
class CargoCheckTest : public MissionFixture {
protected:
    // `inside` boxes within the radius, plus a box beyond it and an untagged collider inside.
    void build(int inside) {
        bh::GameObject* place = make("cargoPlace");
        place->transform().setPosition(bh::Vec3(20.0f, 3.0f, 0.0f));
        checker = make("checker")->addComponent<BoxChecker>();
        checker->location = place;
        // The row starts at x = 18.5 in steps of 0.6, so a sixth box stands at 21.5. All six
        // centres stay within about 1.6 of the place.
        for (int i = 0; i < inside; ++i)
            addBox(bh::Vec3(20.0f + 0.6f * static_cast<float>(i) - 1.5f, 3.0f, 0.5f), "box");
        // If either of the next two were counted, five boxes would read as six and lose, and four
        // would read as five and pass.
        addBox(bh::Vec3(20.0f, 3.0f, 6.0f), "box");
        addBox(bh::Vec3(20.0f, 3.5f, -0.5f), "Untagged");
    }
    void addBox(bh::Vec3 at, const char* tag) {
        bh::GameObject* b = make(tag);
        b->setTag(tag);
        b->transform().setPosition(at);
        b->addComponent<bh::BoxCollider>()->size = bh::Vec3(0.4f);
    }
    // Clearing the notice each time it is seen lets the count tell one loss from a loss raised
    // again and again. No clock is in this scene to consume it, so a notice left standing would be
    // counted on every later frame.
    int gameOverPanels() {
        int n = 0;
        for (int i = 0; i < 120; ++i) {
            frame();
            if (GameManager::GameOver) {
                ++n;
                GameManager::GameOver = false;  // consumed, as the clock does
            }
        }
        return n;
    }

    BoxChecker* checker = nullptr;
};

TEST_F(CargoCheckTest, FourOrSixBoxesLoseTheMissionOnceAndFiveAreFine) {
    struct Case {
        int inside;
        int losses;
    };
    for (const Case& c : {Case{5, 0}, Case{4, 1}, Case{6, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.inside);
        resetMissionState();
        log.clear();
        GameManager::GameStart = true;
        build(c.inside);
        EXPECT_EQ(gameOverPanels(), c.losses);
        // A loss also ends the running mission, while the case of five leaves it started.
        EXPECT_EQ(GameManager::GameStart, c.losses == 0);
        EXPECT_EQ(logged("5"), c.losses == 1);
        // Loops over a copy, so destroying roots cannot disturb the iteration. The frame after it
        // lets the removal finish before the next case builds.
        for (bh::GameObject* root : std::vector<bh::GameObject*>(engine.scenes().sceneRoots()))
            engine.scenes().destroy(root);
        frame();
    }
}

TEST_F(CargoCheckTest, NoCheckBeforeTheStartInPartOneOrWhileTheGoalIsHandled) {
    struct Case {
        const char* what;
        bool start, parts, freeze, vehicleHolds, complete;
        // One more static flag to raise for the case, or null for none.
        bool* flag;
        int losses;
    };
    const Case cases[] = {
        {"waiting for the start control", false, false, false, false, false, nullptr, 0},
        {"part 1 of a two-part mission", true, true, false, false, false, nullptr, 0},
        {"part 2 of a two-part mission", true, true, false, false, false, &MissionPass::Mission4Part1Complete,
         1},
        {"goal cut-scene", true, false, true, true, false, nullptr, 0},
        // A box that fell into a goal holds the clock but leaves the check on.
        {"clock held by a box", true, false, true, false, false, nullptr, 1},
        {"mission complete", true, false, false, false, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMissionState();
        GameManager::GameStart = c.start;
        MissionsScript::PartsMission = c.parts;
        GameManager::TimeFreeze = c.freeze;
        MissionPass::vehicleHolds = c.vehicleHolds;
        MissionPass::MissionComplete = c.complete;
        if (c.flag) *c.flag = true;
        // Three boxes are a losing number whenever the check runs, so zero losses can only mean
        // that it was held off.
        build(3);
        EXPECT_EQ(gameOverPanels(), c.losses);
        for (bh::GameObject* root : std::vector<bh::GameObject*>(engine.scenes().sceneRoots()))
            engine.scenes().destroy(root);
        frame();
    }
}

TEST_F(CargoCheckTest, TheEndOfAMissionFreezesTheChosenVehicle) {
    // Selects the middle of three vehicles, so the test has a neighbour on each side that must
    // stay free.
    store().setInt(keys::kSelectedCar, 1);
    auto* run = make("run")->addComponent<Mission2Play>();
    run->CarControls = make("controls");
    run->MissionComplete = hidden("complete");
    std::vector<bh::RigidBody*> bodies;
    for (int i = 0; i < 3; ++i) {
        bh::GameObject* v = make("vehicle" + std::to_string(i));
        v->transform().setPosition(bh::Vec3(5.0f * static_cast<float>(i), 2.0f, 0.0f));
        v->addComponent<bh::BoxCollider>();
        bodies.push_back(v->addComponent<bh::RigidBody>());
        run->Vehicle.push_back(v);
    }
    // The run gets a frame with no notice raised first; the next frame then meets the game over.
    frame();
    GameManager::GameOver = true;
    frame();
    // One on each axis means fully frozen, in place and in rotation.
    EXPECT_EQ(bodies[1]->freezePosition(), bh::Vec3(1.0f));
    EXPECT_EQ(bodies[1]->freezeRotation(), bh::Vec3(1.0f));
    EXPECT_EQ(bodies[0]->freezePosition(), bh::Vec3(0.0f));
    EXPECT_EQ(bodies[2]->freezeRotation(), bh::Vec3(0.0f));
}

}  // namespace
