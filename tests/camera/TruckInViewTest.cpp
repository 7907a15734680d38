// The drawing camera at fixed events of every game: the player's truck lies inside its picture
// with nothing solid between them, and the camera itself is inside no collider (a crate, a
// wall). Each case plays a short autopilot script from a fresh start, then looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/ShippedRoutes.h"

using namespace bh;
using bh::test::Steps;

namespace {

struct CameraCase {
    std::string what;
    const char* game;
    // Autopilot lines; "S KEY VALUE" seeds the settings store before the run.
    Steps steps;
};

// The vehicle the player drives: the first active player vehicle.
GameObject* playerVehicle(Engine& engine) {
    GameObject* found = nullptr;
    engine.scenes().forEachObject([&](GameObject& o) {
        auto* v = o.getComponent<VehicleController>();
        if (!found && v && v->isPlayer && o.activeInHierarchy()) found = &o;
    });
    return found;
}

bool sameVehicle(const GameObject* hit, const GameObject* vehicle) {
    for (const GameObject* o = hit; o; o = o->parent())
        if (o == vehicle) return true;
    return false;
}

class TruckInViewTest : public ::testing::TestWithParam<CameraCase> {};

TEST_P(TruckInViewTest, Event) {
    const CameraCase& c = GetParam();
    Engine engine(test::shippedGame(c.game));
    ASSERT_TRUE(engine.start());
    Steps script;
    for (const std::string& s : c.steps) {
        if (s.rfind("S ", 0) == 0) {
            const size_t space = s.find(' ', 2);
            engine.settings().setInt(s.substr(2, space - 2), std::stoi(s.substr(space + 1)));
        } else {
            script.push_back(s);
        }
    }
    ASSERT_EQ(test::runSteps(engine, script), kExitOk);

    Camera* camera = activeCamera();
    ASSERT_NE(camera, nullptr);
    GameObject* truck = playerVehicle(engine);
    ASSERT_NE(truck, nullptr);
    const Vec3 eye = camera->transform().position();
    // The truck's middle, a little above its origin (the chassis), and its two ends.
    const Vec3 centre = truck->transform().transformPoint(Vec3(0, 0.8f, 0));
    const Mat4 viewProjection = camera->projectionMatrix(16.0f / 9.0f) * camera->viewMatrix();
    for (float along : {-2.0f, 0.0f, 2.0f}) {
        const Vec3 p = truck->transform().transformPoint(Vec3(0, 0.8f, along));
        const Vec4 clip = viewProjection * Vec4(p, 1);
        ASSERT_GT(clip.w, 0) << c.what << ": the truck is behind the camera";
        const Vec3 ndc = Vec3(clip) / clip.w;
        EXPECT_LT(std::abs(ndc.x), 1.0f) << c.what << ": off the picture sideways at " << along;
        EXPECT_LT(std::abs(ndc.y), 1.0f) << c.what << ": off the picture up or down at " << along;
    }

    PhysicsWorld& physics = engine.physics();
    const Vec3 toTruck = centre - eye;
    const float span = glm::length(toTruck);
    RaycastHit hit;
    if (physics.raycast(eye, toTruck / span, span, hit)) {
        const bool onTruck = sameVehicle(hit.object, truck);
        // Load on the truck may stand in the line (a body, or the tour's crate waiting for the
        // start without one); scenery does not.
        const bool load =
            hit.collider && !onTruck && (hit.collider->attachedRigidbody() || hit.object->tag() == "box");
        EXPECT_TRUE(onTruck || load) << c.what << ": " << hit.object->path()
                                     << " stands between camera and truck";
    }
    for (Collider* inside : physics.overlapSphereColliders(eye, 0.1f))
        EXPECT_TRUE(inside->isTrigger) << c.what << ": the camera is inside " << inside->gameObject().path();
}

using bh::test::operator+;
using bh::test::kTimedLevel1;
using bh::test::kTourLevel1;
using bh::test::kTownMission1;

const Steps kForestMission4 = {"S ForestMissionNo 3",
                               "press op:menuScript.LoadScene 1",
                               "frames 2",
                               "press op:UiFunctions.ForestMissionSelection",
                               "wait 0.5",
                               "press path:Canvas/Levels/ForestLevels/Mission4",
                               "frames 2",
                               "press op:VehicleSelection.SelectedVehicle",
                               "frames 2",
                               "wait 2"};
const Steps kDriveOffRight = {"axis Vertical 1", "axis Horizontal 1", "wait 9"};

std::vector<CameraCase> cases() {
    std::vector<CameraCase> out = {
        {"tour_level_menu", "tour", {"press op:menuScript.LoadScene 1", "frames 30"}},
        {"tour_level_panel", "tour", kTourLevel1},
        {"tour_level_running", "tour",
         kTourLevel1 + Steps{"press op:panelScript.turnOffPanel", "axis Vertical 1", "wait 3"}},
        {"tour_level_finished", "tour",
         kTourLevel1 + Steps{"press op:panelScript.turnOffPanel", "wait 1",
                             "place tag:car at name:FinishLine", "wait 2"}},
        {"tour_timed_out", "tour", kTourLevel1 + Steps{"press op:panelScript.turnOffPanel", "wait 62"}},
        {"tour_crate_lost",
         "tour",
         {"press op:menuScript.LoadScene 1", "frames 3", "press op:menuScript.LoadScene 4", "frames 3",
          "press op:panelScript.turnOffPanel", "wait 2", "place tag:box at name:Cone", "wait 3"}},
        {"tour_finale", "tour", {"load 2", "frames 3", "load 10", "frames 3"}},
        {"levels_level_start", "levels", {"load 1", "wait 1.1", "press op:AI.allButtons 1", "frames 30"}},
        {"levels_game_over_on_the_ground",
         "levels",
         {"load 2", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo", "frames 30",
          "place tag:car at name:overGround", "wait 4"}},
        {"levels_game_over_first_scene", "levels",
         kTimedLevel1 + Steps{"frames 30", "place tag:car at name:overGround", "wait 4"}},
        {"levels_timed_out", "levels", kTimedLevel1 + Steps{"wait 80"}},
        {"town_intro", "missions", kTownMission1},
        {"town_driving", "missions",
         kTownMission1 + Steps{"press name:Start", "wait 1", "axis Vertical 1", "wait 4"}},
        {"town_crash", "missions",
         kTownMission1 +
             Steps{"press name:Start", "wait 1", "axis Vertical 1", "axis Horizontal 1", "wait 12"}},
        {"forest_intro", "missions", kForestMission4},
        {"forest_crash", "missions",
         kForestMission4 + Steps{"wait 1", "axis Vertical 1", "axis Horizontal -1", "wait 12"}},
    };
    // Every tour level scene as it loads, from the level menu that leads to it.
    for (int scene = 4; scene <= 9; ++scene)
        out.push_back(
            {"tour_level_scene_" + std::to_string(scene) + "_panel",
             "tour",
             {scene <= 6 ? "load 1" : "load 2", "frames 3", "load " + std::to_string(scene), "frames 3"}});
    // Each timed level driven off its road either way, every level open: the truck ends on the
    // ground, beside or below the raised road.
    const Steps open = {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1",
                        "S levels5 1", "S levels6 1", "S levels7 1", "S levels8 1"};
    for (int scene : {1, 2})
        for (int level = 1; level <= 5; ++level)
            for (const char* steer : {"1", "-1"}) {
                Steps run = open + Steps{"load " + std::to_string(scene), "wait 1.1",
                                         "press op:AI.allButtons " + std::to_string(level)};
                if (level == 1) run.push_back("press name:instGo");
                out.push_back(
                    {"levels_off_road_" + std::to_string(scene) + "_" + std::to_string(level) +
                         (steer[0] == '-' ? "_left" : "_right"),
                     "levels",
                     run + Steps{"axis Vertical 1", std::string("axis Horizontal ") + steer, "wait 9"}});
            }
    // The far and the top view at the events that pull the camera in.
    for (int mode : {1, 2}) {
        const std::string seed = "S cameraMode " + std::to_string(mode);
        const std::string suffix = "_view_" + std::to_string(mode);
        out.push_back({"tour_level_panel" + suffix, "tour", Steps{seed} + kTourLevel1});
        out.push_back(
            {"town_crash" + suffix, "missions",
             Steps{seed} + kTownMission1 +
                 Steps{"press name:Start", "wait 1", "axis Vertical 1", "axis Horizontal 1", "wait 12"}});
        out.push_back({"levels_off_road" + suffix, "levels", Steps{seed} + kTimedLevel1 + kDriveOffRight});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Camera, TruckInViewTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<CameraCase>& tested) {
                             return tested.param.what;
                         });

}  // namespace
