// The truck prefab in the sandbox driving scene: loose boxes ride on the bed over the rough
// road and fall off in a hard turn or a roll; placing carries the load; runs repeat exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Placement.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// Loads the driving scene anew for each test and lets it come to rest, so each test starts with
// the truck standing and the boxes lying on its bed.
class SandboxDrive : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().setSceneList({"scenes/sandbox_drive.json"});
        // The scene index is ignored because the list holds a single scene. The loader's message
        // is reported here, since loadNow passes on no more than success or failure.
        engine.scenes().setBuilder([](int, SceneManager& s) {
            std::string err;
            bool ok = buildScene(BOXHAUL_ASSETS, "scenes/sandbox_drive.json", s, err);
            if (!ok) ADD_FAILURE() << err;
            return ok;
        });
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use truck
        // and controller without null checks.
        ASSERT_TRUE(engine.scenes().loadNow(0));
        truck = engine.scenes().findByName("Truck");
        ASSERT_NE(truck, nullptr);
        controller = truck->getComponent<VehicleController>();
        ASSERT_NE(controller, nullptr);
        for (const char* n : {"Box1", "Box2", "Box3"}) boxes.push_back(engine.scenes().findByName(n));
        frames(60);  // settle
    }

    void frames(int n) { bh::test::stepFrames(engine, n); }
    // The road's centre line of the scene (x at a given z).
    static float roadX(float z) {
        // Corner points of the centre line, joined by straight pieces. For z = 0 the piece from
        // -20 to 20 applies: 6 + 6 * 20 / 40 = 9. Beyond either end the result is 0.
        const float zs[] = {-115, -60, -20, 20, 60, 115}, xs[] = {0, 0, 6, 12, 6, 0};
        for (int i = 0; i < 5; ++i)
            if (z <= zs[i + 1]) return xs[i] + (xs[i + 1] - xs[i]) * (z - zs[i]) / (zs[i + 1] - zs[i]);
        return 0;
    }
    // Drives along the road towards `cruise` m/s, steering softly towards a point ahead.
    void driveAlongRoad(float seconds, float cruise) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            float v = controller->forwardSpeed();
            // Throttle grows with the missing speed: at cruise 10, a speed of 9 gives 0.5, and 8
            // or less gives full throttle. Braking is capped at half, reached 1 m/s above cruise.
            engine.input().setAnalog("Vertical", std::clamp((cruise - v) * 0.5f, -0.5f, 1.0f));
            Vec3 p = truck->transform().position();
            Vec3 f = truck->transform().forward();
            Vec3 target(roadX(p.z + 12), 0, p.z + 12);
            // Wanted heading minus present heading, both measured from the z axis. The difference
            // is not wrapped at half a turn, which is fine while both stay near that axis.
            float want = std::atan2(target.x - p.x, target.z - p.z) - std::atan2(f.x, f.z);
            // The cap of 0.2 is reached at an error of about 0.13 radians, which keeps the bends
            // gentle enough for loose boxes.
            engine.input().setAnalog("Horizontal", std::clamp(want * 1.5f, -0.2f, 0.2f));
            engine.tick(1.0f / 60.0f);
        }
    }
    // A box is on the bed when it sits above the bed's top within its outline.
    bool onBed(GameObject* box) const {
        const Transform& t = truck->transform();
        // Turns the offset into the truck's own axes, so the limits below hold however the truck
        // is turned or tilted.
        Vec3 local = glm::inverse(t.rotation()) * (box->transform().position() - t.position());
        return std::fabs(local.x) < 1.05f && local.z > -2.6f && local.z < 1.5f && local.y > 1.2f &&
               local.y < 1.9f;
    }
    int boxesOnBed() const {
        int n = 0;
        for (GameObject* b : boxes) n += onBed(b) ? 1 : 0;
        return n;
    }

    Engine engine{EngineOptions{}};
    GameObject* truck = nullptr;
    VehicleController* controller = nullptr;
    std::vector<GameObject*> boxes;
};

TEST_F(SandboxDrive, BoxesStayOnTheBedInNormalDrivingOverTheRoughRoad) {
    ASSERT_EQ(boxesOnBed(), 3);
    float startZ = truck->transform().position().z;
    driveAlongRoad(20.0f, 10.0f);  // about 36 km/h, through the bends of the road
    // 20 seconds at 10 m/s would be 200 m; the lower bound leaves room for getting up to speed.
    EXPECT_GT(truck->transform().position().z - startZ, 150.0f);  // it really drove
    EXPECT_EQ(boxesOnBed(), 3);
    // Braking to a stop keeps them too: the cab stops them sliding forward.
    engine.input().setAnalog("Vertical", -0.7f);
    engine.input().setAnalog("Horizontal", 0);
    // Brakes frame by frame for at most 300 frames and stops once the truck is nearly still. If
    // the limit runs out first, the speed check below fails.
    for (int i = 0; i < 300 && controller->forwardSpeed() > 0.3f; ++i) frames(1);
    engine.input().setAnalog("Vertical", 0);
    frames(60);
    EXPECT_LT(controller->speed(), 1.0f);
    EXPECT_EQ(boxesOnBed(), 3);
}

TEST_F(SandboxDrive, AHardTurnThrowsTheBoxesOff) {
    driveAlongRoad(5.0f, 14.0f);
    // Makes sure the turn begins at speed; a slow turn would say nothing about boxes being thrown
    // off.
    ASSERT_GT(controller->speed(), 10.0f);
    engine.input().setAnalog("Vertical", 1);
    engine.input().setAnalog("Horizontal", -1);
    frames(120);
    EXPECT_LT(boxesOnBed(), 3);
}

TEST_F(SandboxDrive, ARollThrowsThemOffAndTheResetPutsTheTruckBackOnItsWheels) {
    auto* body = truck->getComponent<RigidBody>();
    // Spin about the truck's long axis is a roll. The upward speed set next lifts the truck so
    // that it can turn over.
    body->setAngularVelocity(truck->transform().forward() * 6.0f);
    body->setVelocity(Vec3(0, 5, 0));
    frames(240);
    EXPECT_LT(boxesOnBed(), 3);
    // The y part of the up vector is the cosine of the tilt: below 0.5 means more than 60 degrees,
    // and the 0.95 asked for after the reset means less than about 18.
    ASSERT_LT(truck->transform().up().y, 0.5f);  // lies on its side or roof
    controller->resetVehicle();
    frames(120);
    EXPECT_GT(truck->transform().up().y, 0.95f);
    EXPECT_LT(controller->speed(), 0.5f);
}

TEST_F(SandboxDrive, PlacingTheTruckCarriesItsLoadAlong) {
    Quat rot = quatFromEulerDegrees(Vec3(0, 90, 0));
    // The point lies on the road's centre line, where roadX(20) is 12.
    Vec3 to(12, 0.3f, 20);
    // Each box's place in the truck's axes, taken before the move, to be compared with its place
    // after it.
    std::vector<Vec3> local;
    for (GameObject* b : boxes)
        local.push_back(glm::inverse(truck->transform().rotation()) *
                        (b->transform().position() - truck->transform().position()));
    GameObject* marker = engine.scenes().createObject("Marker");
    marker->transform().localPosition = to;
    marker->transform().localRotation = rot;
    GameObject* tagged = engine.scenes().findByName("Chassis");
    ASSERT_NE(tagged, nullptr);
    placeWithLoad(*tagged, to, rot);  // a collider of the truck names the truck
    EXPECT_EQ(truck->transform().position(), to);
    for (size_t i = 0; i < boxes.size(); ++i) {
        Vec3 now = glm::inverse(rot) * (boxes[i]->transform().position() - to);
        EXPECT_NEAR(glm::length(now - local[i]), 0.0f, 1e-3f);
        // Checked before any frame runs: the load must arrive at rest, or it would slide off at
        // its new place.
        EXPECT_EQ(boxes[i]->getComponent<RigidBody>()->velocity(), Vec3(0));
    }
    frames(120);
    EXPECT_EQ(boxesOnBed(), 3);
}

// ---- determinism ----

uint64_t mix(uint64_t h, float f) {
    // Works on the raw bits, so a difference in the last bit of a float changes the result. The
    // multiplication wraps, as unsigned arithmetic does, and makes the order of the values count.
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (h ^ bits) * 1099511628211ull;
}

// Builds its own engine for each run, and the input depends on the second alone, so two calls
// share no state and get the same commands. An empty result means the scene did not load.
std::vector<uint64_t> scriptedDrive() {
    Engine engine{EngineOptions{}};
    engine.scenes().setSceneList({"scenes/sandbox_drive.json"});
    engine.scenes().setBuilder([](int, SceneManager& s) {
        std::string err;
        return buildScene(BOXHAUL_ASSETS, "scenes/sandbox_drive.json", s, err);
    });
    if (!engine.scenes().loadNow(0)) return {};
    std::vector<uint64_t> hashes;
    for (int second = 0; second < 12; ++second) {
        engine.input().setAnalog("Vertical", second < 9 ? 1.0f : -1.0f);
        // Seconds 2, 5, 8 and 11 steer one way, the others slightly the other way.
        engine.input().setAnalog("Horizontal", second % 3 == 2 ? 0.4f : -0.1f);
        for (int f = 0; f < 60; ++f) engine.tick(1.0f / 60.0f);
        // Starts afresh each second, so an entry describes the state at that moment and the first
        // differing entry shows when two runs parted.
        uint64_t h = 1469598103934665603ull;
        for (RigidBody* b : engine.scenes().findObjectsOfType<RigidBody>()) {
            Vec3 p = b->transform().position(), v = b->velocity(), w = b->angularVelocity();
            Quat q = b->transform().rotation();
            // 13 numbers per body: position, rotation, velocity and spin. The bodies must also
            // come in the same order in both runs, since the hash depends on it.
            for (float x : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z}) h = mix(h, x);
        }
        hashes.push_back(h);
    }
    return hashes;
}

TEST(Determinism, TheSameDriveTwiceGivesTheSameBodyStatesEverySecond) {
    std::vector<uint64_t> first = scriptedDrive();
    std::vector<uint64_t> second = scriptedDrive();
    // Without this, two failed loads would give two empty lists that compare as equal.
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first[3], first[4]);  // the states do change: the hash sees them
}

}  // namespace
