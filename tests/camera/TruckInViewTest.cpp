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
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

struct CameraCase {
    const char* what;
    const char* game;
    std::vector<std::string> steps;  // autopilot lines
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
    std::string text;
    for (const std::string& s : c.steps) {
        // "S KEY VALUE" seeds the settings store before the run.
        if (s.rfind("S ", 0) == 0) {
            const size_t space = s.find(' ', 2);
            engine.settings().setInt(s.substr(2, space - 2), std::stoi(s.substr(space + 1)));
        } else {
            text += s + "\n";
        }
    }
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parseScript(text, c.what, commands, error)) << error;
    ScriptRunner runner(engine, test::kFrame);
    ASSERT_EQ(runner.run(commands), kExitOk);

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

// Town mission 1 and forest mission 4 reached through the menus and the garage, the intro up.
const std::vector<std::string> kTown = {"press op:menuScript.LoadScene 1",
                                        "frames 2",
                                        "press op:UiFunctions.TownMissionSelection",
                                        "wait 0.5",
                                        "press path:Canvas/Levels/TownLevels/Mission1",
                                        "frames 2",
                                        "press op:VehicleSelection.SelectedVehicle",
                                        "frames 2",
                                        "wait 2"};
const std::vector<std::string> kForest = {"S ForestMissionNo 3",
                                          "press op:menuScript.LoadScene 1",
                                          "frames 2",
                                          "press op:UiFunctions.ForestMissionSelection",
                                          "wait 0.5",
                                          "press path:Canvas/Levels/ForestLevels/Mission4",
                                          "frames 2",
                                          "press op:VehicleSelection.SelectedVehicle",
                                          "frames 2",
                                          "wait 2"};

const std::vector<std::string> kTourLevel1 = {"press op:menuScript.LoadScene 1", "frames 3",
                                              "press op:menuScript.LoadScene 3", "frames 3"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const CameraCase kCases[] = {
    {"tour_level_panel", "tour", kTourLevel1},
    {"tour_level_menu", "tour", {"press op:menuScript.LoadScene 1", "frames 30"}},
    {"tour_level_running", "tour",
     kTourLevel1 +
         std::vector<std::string>{"press op:panelScript.turnOffPanel", "axis Vertical 1", "wait 3"}},
    {"tour_level_finished", "tour",
     kTourLevel1 + std::vector<std::string>{"press op:panelScript.turnOffPanel", "wait 1",
                                            "place tag:car at name:FinishLine", "wait 2"}},
    {"tour_crate_lost",
     "tour",
     {"press op:menuScript.LoadScene 1", "frames 3", "press op:menuScript.LoadScene 4", "frames 3",
      "press op:panelScript.turnOffPanel", "wait 2", "place tag:box at name:Cone", "wait 3"}},
    {"tour_level_2_panel",
     "tour",
     {"press op:menuScript.LoadScene 1", "frames 3", "press op:menuScript.LoadScene 4", "frames 3"}},
    {"tour_level_3_panel", "tour", {"press op:menuScript.LoadScene 1", "frames 3", "load 5", "frames 3"}},
    {"tour_level_4_panel", "tour", {"press op:menuScript.LoadScene 1", "frames 3", "load 6", "frames 3"}},
    {"tour_level_5_panel", "tour", {"load 2", "frames 3", "load 7", "frames 3"}},
    {"tour_level_6_panel", "tour", {"load 2", "frames 3", "load 8", "frames 3"}},
    {"tour_level_7_panel", "tour", {"load 2", "frames 3", "load 9", "frames 3"}},
    {"tour_finale", "tour", {"load 2", "frames 3", "load 10", "frames 3"}},
    {"tour_timed_out", "tour",
     kTourLevel1 + std::vector<std::string>{"press op:panelScript.turnOffPanel", "wait 62"}},
    {"levels_level_start", "levels", {"load 1", "wait 1.1", "press op:AI.allButtons 1", "frames 30"}},
    {"levels_game_over_on_the_ground",
     "levels",
     {"load 2", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo", "frames 30",
      "place tag:car at name:overGround", "wait 4"}},
    {"levels_game_over_first_scene",
     "levels",
     {"load 1", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo", "frames 30",
      "place tag:car at name:overGround", "wait 4"}},
    {"levels_timed_out",
     "levels",
     {"load 1", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo", "wait 80"}},
    {"levels_off_road_1_1_p",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 1", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo", "axis Vertical 1",
      "axis Horizontal 1", "wait 9"}},
    {"levels_off_road_1_1_m",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 1", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo", "axis Vertical 1",
      "axis Horizontal -1", "wait 9"}},
    {"levels_off_road_1_2_p",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 1", "wait 1.1", "press op:AI.allButtons 2", "axis Vertical 1", "axis Horizontal 1",
      "wait 9"}},
    {"levels_off_road_1_2_m",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 1", "wait 1.1", "press op:AI.allButtons 2", "axis Vertical 1",
      "axis Horizontal -1", "wait 9"}},
    {"levels_off_road_1_3_p",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 1", "wait 1.1", "press op:AI.allButtons 3", "axis Vertical 1", "axis Horizontal 1",
      "wait 9"}},
    {"levels_off_road_1_3_m",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 1", "wait 1.1", "press op:AI.allButtons 3", "axis Vertical 1",
      "axis Horizontal -1", "wait 9"}},
    {"levels_off_road_1_4_p",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 1", "wait 1.1", "press op:AI.allButtons 4", "axis Vertical 1", "axis Horizontal 1",
      "wait 9"}},
    {"levels_off_road_1_4_m",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 1", "wait 1.1", "press op:AI.allButtons 4", "axis Vertical 1",
      "axis Horizontal -1", "wait 9"}},
    {"levels_off_road_1_5_p",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 1", "wait 1.1", "press op:AI.allButtons 5", "axis Vertical 1", "axis Horizontal 1",
      "wait 9"}},
    {"levels_off_road_1_5_m",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 1", "wait 1.1", "press op:AI.allButtons 5", "axis Vertical 1",
      "axis Horizontal -1", "wait 9"}},
    {"levels_off_road_2_1_p",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 2", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo", "axis Vertical 1",
      "axis Horizontal 1", "wait 9"}},
    {"levels_off_road_2_1_m",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 2", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo", "axis Vertical 1",
      "axis Horizontal -1", "wait 9"}},
    {"levels_off_road_2_2_p",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 2", "wait 1.1", "press op:AI.allButtons 2", "axis Vertical 1", "axis Horizontal 1",
      "wait 9"}},
    {"levels_off_road_2_2_m",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 2", "wait 1.1", "press op:AI.allButtons 2", "axis Vertical 1",
      "axis Horizontal -1", "wait 9"}},
    {"levels_off_road_2_3_p",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 2", "wait 1.1", "press op:AI.allButtons 3", "axis Vertical 1", "axis Horizontal 1",
      "wait 9"}},
    {"levels_off_road_2_3_m",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 2", "wait 1.1", "press op:AI.allButtons 3", "axis Vertical 1",
      "axis Horizontal -1", "wait 9"}},
    {"levels_off_road_2_4_p",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 2", "wait 1.1", "press op:AI.allButtons 4", "axis Vertical 1", "axis Horizontal 1",
      "wait 9"}},
    {"levels_off_road_2_4_m",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 2", "wait 1.1", "press op:AI.allButtons 4", "axis Vertical 1",
      "axis Horizontal -1", "wait 9"}},
    {"levels_off_road_2_5_p",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 2", "wait 1.1", "press op:AI.allButtons 5", "axis Vertical 1", "axis Horizontal 1",
      "wait 9"}},
    {"levels_off_road_2_5_m",
     "levels",
     {"S levels0 1", "S levels1 1", "S levels2 1", "S levels3 1", "S levels5 1", "S levels6 1", "S levels7 1",
      "S levels8 1", "load 2", "wait 1.1", "press op:AI.allButtons 5", "axis Vertical 1",
      "axis Horizontal -1", "wait 9"}},
    {"tour_level_panel_view_1", "tour", std::vector<std::string>{"S cameraMode 1"} + kTourLevel1},
    {"town_crash_view_1", "missions",
     std::vector<std::string>{"S cameraMode 1"} + kTown +
         std::vector<std::string>{"press name:Start", "wait 1", "axis Vertical 1", "axis Horizontal 1",
                                  "wait 12"}},
    {"levels_off_road_view_1",
     "levels",
     {"S cameraMode 1", "load 1", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo",
      "axis Vertical 1", "axis Horizontal 1", "wait 9"}},
    {"tour_level_panel_view_2", "tour", std::vector<std::string>{"S cameraMode 2"} + kTourLevel1},
    {"town_crash_view_2", "missions",
     std::vector<std::string>{"S cameraMode 2"} + kTown +
         std::vector<std::string>{"press name:Start", "wait 1", "axis Vertical 1", "axis Horizontal 1",
                                  "wait 12"}},
    {"levels_off_road_view_2",
     "levels",
     {"S cameraMode 2", "load 1", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo",
      "axis Vertical 1", "axis Horizontal 1", "wait 9"}},
    {"town_intro", "missions", kTown},
    {"town_driving", "missions",
     kTown + std::vector<std::string>{"press name:Start", "wait 1", "axis Vertical 1", "wait 4"}},
    {"town_crash", "missions",
     kTown + std::vector<std::string>{"press name:Start", "wait 1", "axis Vertical 1", "axis Horizontal 1",
                                      "wait 12"}},
    {"forest_intro", "missions", kForest},
    {"forest_crash", "missions",
     kForest + std::vector<std::string>{"wait 1", "axis Vertical 1", "axis Horizontal -1", "wait 12"}},
};

INSTANTIATE_TEST_SUITE_P(Camera, TruckInViewTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CameraCase>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace
