// The plain-data side of drawing: which camera draws, the chase camera's clearance, primitive
// meshes, scene-file checks of the render components, and the launcher's memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Terrain.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/LauncherChoice.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;
using namespace bh;

namespace {

// Checks the render components through a real engine: tests build objects or load a scene text,
// step frames, then read positions, modes, matrices or error texts rather than pixels. The fixture
// gives each test its own engine, a scratch folder and a list fed by the error sink.
// ChaseCameraTest puts a truck and a chase camera on top of that, and its pointers are null until
// build() has run. The primitive mesh tests stand apart: they need no engine and run once for each
// shape and detail.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setErrorSink([this](std::string_view m) { errors.emplace_back(m); });
        // Google Test puts a slash in a parameterised test's name; as an underscore it cannot
        // split the scratch folder into two levels.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& ch : name)
            if (ch == '/') ch = '_';
        // The process id keeps test processes running side by side out of each other's folders,
        // and the test name does the same within one process.
        dir = fs::temp_directory_path() / ("boxhaul-render-" + std::to_string(::getpid()) + "-" + name);
        fs::create_directories(dir / "scenes");
    }
    void TearDown() override {
        // The sink writes to `errors` through `this`, so it has to go before the fixture does.
        // `errors` is also destroyed before `engine`, being declared after it, so a message during
        // the engine's teardown would otherwise reach a dead list.
        setErrorSink({});
        fs::remove_all(dir);
    }
    // `enabled` switches the camera component alone, `active` the whole object, so tests can rule
    // a camera out in either way.
    GameObject* cameraObject(const std::string& name, float depth, bool enabled = true, bool active = true) {
        GameObject* o = engine.scenes().createObject(name);
        auto* c = o->addComponent<Camera>();
        c->depth = depth;
        c->setEnabled(enabled);
        o->setActive(active);
        return o;
    }
    std::string load(const std::string& sceneText) { return bh::test::loadSceneText(engine, dir, sceneText); }
    void run(int frames) { bh::test::stepFrames(engine, frames); }

    Engine engine{EngineOptions{}};
    fs::path dir;
    std::vector<std::string> errors;
};

TEST_F(RenderTest, TheEnabledCameraWithTheHighestDepthDraws) {
    EXPECT_EQ(activeCamera(), nullptr);
    cameraObject("Low", 0);
    GameObject* high = cameraObject("High", 5);
    cameraObject("Higher but disabled", 9, false);
    cameraObject("Higher but hidden", 8, true, false);
    // Equal depths go to the camera made first, so this one draws only once High is out of the
    // running.
    cameraObject("Tie with High, later", 5);
    ASSERT_NE(activeCamera(), nullptr);
    EXPECT_EQ(&activeCamera()->gameObject(), high);
    high->getComponent<Camera>()->setEnabled(false);
    EXPECT_EQ(activeCamera()->gameObject().name(), "Tie with High, later");
}

TEST_F(RenderTest, CameraLooksAlongForwardWithRightOnTheRight) {
    GameObject* o = cameraObject("Cam", 0);
    o->transform().setLocalEulerDegrees(Vec3(0, 90, 0));  // facing +X
    Camera* cam = o->getComponent<Camera>();
    Mat4 vp = cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix();
    // Projects a world point to normalised device coordinates: after the division by w, x and y
    // are 0 at the picture's centre, with right and up positive.
    auto ndc = [&](Vec3 p) {
        Vec4 c = vp * Vec4(p, 1);
        return Vec3(c) / c.w;
    };
    EXPECT_NEAR(ndc(Vec3(10, 0, 0)).x, 0.0f, 1e-4f);  // straight ahead: the centre
    EXPECT_GT(ndc(Vec3(10, 0, 0)).z, -1.0f);          // and in front, not behind
    // Facing +X with +Y up, the object's right is -Z; it must land on the right of the picture.
    EXPECT_GT(ndc(Vec3(10, 0, -3)).x, 0.1f);
    EXPECT_GT(ndc(Vec3(10, 3, 0)).y, 0.1f);
}

TEST_F(RenderTest, FollowCameraStaysAboveHillsAndSnapsAfterATeleport) {
    GameObject* ground = engine.scenes().createObject("Ground");
    auto* terrain = ground->addComponent<Terrain>();
    terrain->size = Vec3(200, 30, 200);  // steep hills, 30 m high
    terrain->hillScale = 25;
    // Comes after the size and hill scale are set, so that the heights asked for below belong to
    // these hills.
    terrain->regenerate();
    GameObject* truck = engine.scenes().createObject("Truck");
    GameObject* camObj = cameraObject("Cam", 0);
    auto* follow = camObj->addComponent<FollowCamera>();
    follow->target = truck;
    follow->distance = 12;
    follow->height = 0.5f;  // asks to sit low: the ground must push it up
    follow->groundClearance = 1.0f;
    // Drive the target around the hills, sitting on the ground, and check the camera each frame.
    for (int i = 0; i < 240; ++i) {
        // Over the 240 frames x runs from -60 to 59.5 and z swings 20 m to either side, while the
        // truck turns one degree a frame, so the place behind it sweeps over slopes of every
        // direction.
        float x = -60.0f + static_cast<float>(i) * 0.5f, z = 20.0f * std::sin(static_cast<float>(i) * 0.05f);
        truck->transform().setPosition(Vec3(x, terrain->heightAt(x, z), z));
        truck->transform().setRotation(quatFromEulerDegrees(Vec3(0, static_cast<float>(i), 0)));
        run(1);
        Vec3 p = camObj->transform().position();
        // Measured under the camera, not under the truck, since the hill behind may be the higher
        // one. The 0.99 leaves a centimetre of tolerance on the clearance of 1.
        ASSERT_GE(p.y, terrain->heightAt(p.x, p.z) + 0.99f) << "frame " << i;
    }
    // A teleport far away: the camera is there at once, not gliding across the map.
    truck->transform().setPosition(Vec3(80, terrain->heightAt(80, 80), 80));
    run(1);
    // The last loop position is about (59.5, -11.6), some 94 m from (80, 80) on the ground, so a
    // camera still gliding after one frame would be far beyond 30 m.
    EXPECT_LT(glm::length(camObj->transform().position() - truck->transform().position()), 30.0f);
}

// A truck with its own body at the origin facing +Z, and a chase camera 10 m behind it.
class ChaseCameraTest : public RenderTest {
protected:
    // The box is 1.5 high and centred at 0.75, so its underside starts at y = 0. Zero smoothing
    // takes the easing out, which lets tests compare the camera with fixed distances after a frame
    // or two.
    void build() {
        truck = engine.scenes().createObject("Truck");
        truck->addComponent<BoxCollider>()->size = Vec3(2, 1.5f, 4);
        truck->addComponent<RigidBody>();
        truck->transform().setPosition(Vec3(0, 0.75f, 0));
        camObj = cameraObject("Cam", 0);
        follow = camObj->addComponent<FollowCamera>();
        follow->target = truck;
        follow->distance = 10;
        follow->height = 2;
        follow->lookHeight = 1;
        follow->smoothing = 0;
    }
    // Spans y 0 to 6 and 20 m across, so it covers the whole line from truck to camera. At z = -5
    // its faces are at -5.25 and -4.75.
    GameObject* wall(const char* name, float z) {
        GameObject* w = engine.scenes().createObject(name);
        w->transform().setPosition(Vec3(0, 3, z));
        w->addComponent<BoxCollider>()->size = Vec3(20, 6, 0.5f);
        return w;
    }
    // The point the camera aims at, matching the lookHeight of 1 set in build(). It reads the
    // truck's present position, so it stays right when physics has moved the body.
    Vec3 look() const { return truck->transform().position() + Vec3(0, 1, 0); }

    GameObject* truck = nullptr;
    GameObject* camObj = nullptr;
    FollowCamera* follow = nullptr;
};

TEST_F(ChaseCameraTest, SceneryBetweenCameraAndTruckPullsTheCameraInFrontOfItWhatMovesDoesNot) {
    struct Case {
        const char* what;
        bool trigger, onBody;
        bool pulledIn;
    };
    const Case cases[] = {
        {"a wall or a tree", false, false, true},
        {"a trigger (a goal, a coin)", true, false, false},
        {"something on a rigid body (a cargo box)", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        GameObject* w = wall("Wall", -5);
        w->getComponent<BoxCollider>()->isTrigger = c.trigger;
        // Without gravity the body stays in the line of sight instead of falling out of it.
        if (c.onBody) w->addComponent<RigidBody>()->setUseGravity(false);
        run(2);
        const Vec3 cam = camObj->transform().position();
        if (c.pulledIn) {
            // -4.75 is the wall's near face, so a camera inside the wall fails as well as one
            // behind it.
            EXPECT_GT(cam.z, -5.0f + 0.25f) << "on the truck's side of the wall";
            EXPECT_LT(cam.z, -1.0f);
        } else {
            EXPECT_NEAR(cam.z, -10.0f, 0.5f);
        }
        // From the look point back to the camera, nothing but what is seen past stands.
        const Vec3 back = cam - look();
        // A result equal to the distance asked for means nothing was hit. In the trigger and rigid
        // body cases the ray really passes through the box, so this also shows that clearSight
        // ignores both.
        EXPECT_FLOAT_EQ(clearSight(look(), glm::normalize(back), glm::length(back)), glm::length(back));
        // The camera still looks at the truck.
        EXPECT_GT(glm::dot(camObj->transform().forward(), glm::normalize(look() - cam)), 0.99f);
        // Walks a copy of the roots, so destroying objects cannot change the list under the loop.
        for (GameObject* root : std::vector<GameObject*>(engine.scenes().sceneRoots()))
            engine.scenes().destroy(root);
        // One frame passes before build() runs again; a wall or camera left over would spoil the
        // next case.
        run(1);
    }
}

TEST_F(ChaseCameraTest, OnceTheSightIsClearTheCameraGoesBackOut) {
    build();
    GameObject* w = wall("Wall", -5);
    run(2);
    EXPECT_GT(camObj->transform().position().z, -5.0f);
    engine.scenes().destroy(w);
    run(2);
    EXPECT_NEAR(camObj->transform().position().z, -10.0f, 0.5f);
}

TEST_F(ChaseCameraTest, TheCameraKeyStepsTheViewsAndTheChoiceIsStored) {
    build();
    run(1);
    // Leaves height out: the top view is far from the truck but almost straight above it, so only
    // the ground distance tells it from the chase views.
    auto distanceNow = [&] {
        Vec3 d = camObj->transform().position() - truck->transform().position();
        return glm::length(Vec3(d.x, 0, d.z));
    };
    const float near = distanceNow();
    // The frame with the key up matters: without it the next call would look like the same key
    // still held, not a new press.
    auto press = [&] {
        engine.input().setKey(Key::Camera, true);
        run(1);
        engine.input().setKey(Key::Camera, false);
        run(1);
    };
    press();
    EXPECT_EQ(follow->mode, FollowCamera::ChaseFar);
    EXPECT_EQ(engine.settings().getInt(kCameraModeKey, -1), FollowCamera::ChaseFar);
    EXPECT_GT(distanceNow(), near * 1.4f);
    press();
    EXPECT_EQ(follow->mode, FollowCamera::Top);
    EXPECT_LT(distanceNow(), near * 0.5f);
    EXPECT_GT(camObj->transform().position().y, truck->transform().position().y + 5);
    press();
    EXPECT_EQ(follow->mode, FollowCamera::ChaseNear);

    // A camera of the next scene starts in the stored view; a damaged value falls back to the near chase.
    for (int32_t stored : {int32_t{FollowCamera::Top}, 7, -1}) {
        SCOPED_TRACE(stored);
        // Stored before the new camera exists, so that its first frame finds the value. 7 and -1
        // match no view.
        engine.settings().setInt(kCameraModeKey, stored);
        auto* next = cameraObject("Next", 1)->addComponent<FollowCamera>();
        next->target = truck;
        run(1);
        EXPECT_EQ(next->mode, stored == FollowCamera::Top ? FollowCamera::Top : FollowCamera::ChaseNear);
    }
}

struct PrimitiveCase {
    Primitive kind;
    int detail;
};
// Test listings show the case by name.
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
    *os << primitiveName(c.kind) << "_" << c.detail;
}

class PrimitiveMeshes : public ::testing::TestWithParam<PrimitiveCase> {};

// A triangle wound against its normals is culled and shows the inside of the shape.
TEST_P(PrimitiveMeshes, FitTheUnitCubeAndWindOutwards) {
    MeshData m = buildPrimitive(GetParam().kind, GetParam().detail);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (const MeshVertex& v : m.vertices) {
        // Keeps only what sticks out of the cube on each axis: (0.5, 0.6, 0) leaves (0, 0.1, 0),
        // whose length of 0.1 fails, while a point inside leaves zero.
        EXPECT_LE(glm::length(glm::max(glm::abs(v.position) - Vec3(0.5f), Vec3(0))), 1e-4f);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        // Has to stop the test here, because the next lines read the vertices through these
        // indices.
        ASSERT_LT(std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}), m.vertices.size());
        const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                         &c = m.vertices[m.indices[t + 2]];
        Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Where corners coincide the triangle has no area, so its cross product has no direction
        // to compare.
        if (glm::length(face) < 1e-9f) continue;  // the sphere's poles
        // The three normals are added because on a curved shape they differ from corner to corner;
        // their sum stands for the outward side of the whole triangle.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(AllShapesAndDetails, PrimitiveMeshes, ::testing::ValuesIn([] {
                             std::vector<PrimitiveCase> cases;
                             // Counting up to Primitive::Count takes in a newly added shape
                             // without touching this list, provided it is placed before Count.
                             for (int k = 0; k < static_cast<int>(Primitive::Count); ++k)
                                 for (int d = 0; d < kPrimitiveDetails; ++d)
                                     cases.push_back({static_cast<Primitive>(k), d});
                             return cases;
                         }()),
                         [](const auto& tested) {
                             // Google Test wants these names unique and made of letters, digits
                             // and underscores, so the shape's name alone would clash between
                             // details.
                             return std::string(primitiveName(tested.param.kind)) + "_" +
                                    std::to_string(tested.param.detail);
                         });

TEST_F(RenderTest, SceneFilesSetRenderComponentsAndAMisspeltPrimitiveStopsTheLoad) {
    std::string ok = load(R"({"objects": [
        {"id": "crate", "name": "Crate", "components": {
            "MeshRenderer": {"primitive": "wheel", "color": [0.1, 0.2, 0.3, 1], "size": [1, 2, 3], "castShadows": false}}},
        {"id": "cam", "name": "Cam", "components": {
            "Camera": {"fieldOfView": 45, "depth": 2}, "FollowCamera": {"target": "#crate", "distance": 7}}}]})");
    ASSERT_EQ(ok, "");
    auto* mesh = engine.scenes().findByName("Crate")->getComponent<MeshRenderer>();
    EXPECT_EQ(mesh->kind(), Primitive::Wheel);
    EXPECT_EQ(mesh->size, Vec3(1, 2, 3));
    EXPECT_FALSE(mesh->castShadows);
    auto* follow = engine.scenes().findByName("Cam")->getComponent<FollowCamera>();
    // The target is written as "#crate", the object's id, and must come out as a pointer to the
    // loaded object.
    EXPECT_EQ(follow->target, engine.scenes().findByName("Crate"));
    EXPECT_FLOAT_EQ(follow->distance, 7);

    std::string bad = load(R"({"objects": [{"id": "crate", "name": "Crate",
        "components": {"MeshRenderer": {"primitive": "cube"}}}]})");
    // The message must lead an author to the mistake: the object, the field and the values that
    // are accepted.
    EXPECT_NE(bad.find("crate"), std::string::npos) << bad;
    EXPECT_NE(bad.find("primitive"), std::string::npos) << bad;
    EXPECT_NE(bad.find("box, cylinder"), std::string::npos) << bad;
}

TEST_F(RenderTest, LauncherRemembersTheLastChoiceAndForgetsADamagedOne) {
    std::string data = (dir / "data").string();
    GamesIndex index;
    std::string indexError;
    ASSERT_TRUE(loadGamesIndex(std::string(BOXHAUL_ASSETS) + "/" + kGamesIndexFile, index, indexError))
        << indexError;
    const std::vector<GameCard>& offered = index.launcher;
    EXPECT_EQ(loadLauncherChoice(data, offered), "");  // nothing yet, and no folder either
    std::string error;
    // The data folder does not exist yet, so saving has to create it.
    ASSERT_TRUE(saveLauncherChoice(data, "tour", error)) << error;
    EXPECT_EQ(loadLauncherChoice(data, offered), "tour");
    ASSERT_TRUE(saveLauncherChoice(data, "levels", error)) << error;
    EXPECT_EQ(loadLauncherChoice(data, offered), "levels");
    // No half-way file may stay behind next to the saved choice.
    EXPECT_FALSE(fs::exists(dir / "data" / "launcher.json.tmp"));

    // In turn: JSON cut short, a game that is not among those offered, an array in place of an
    // object, and a number in place of a name.
    for (const char* damaged : {"{\"game\": ", "{\"game\": \"sandbox\"}", "[1, 2]", "{\"game\": 3}"}) {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the load reads it.
        std::ofstream(dir / "data" / "launcher.json") << damaged;
        // Emptied each round so the count below covers this file alone: one report for each
        // damaged file, neither silence nor a string of follow-ups.
        errors.clear();
        EXPECT_EQ(loadLauncherChoice(data, offered), "") << damaged;
        ASSERT_EQ(errors.size(), 1u) << damaged;
        EXPECT_NE(errors[0].find("launcher.json"), std::string::npos) << errors[0];
    }
}

}  // namespace
