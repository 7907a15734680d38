// The ghost of a recorded run: it drives the recorded poses beside the player, looks like the
// truck and its boxes, and changes nothing of the physics: every body ends to the bit where it
// ends without it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ReplayFile.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Ghost.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/RunRecorder.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/BodyBits.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

class GhostRun : public ::testing::Test {
protected:
    void load() {
        engine.reset();
        engine = std::make_unique<Engine>(EngineOptions{});
        engine->scenes().setSceneList({"scenes/sandbox_drive.json"});
        engine->scenes().setBuilder([](int, SceneManager& s) {
            std::string err;
            bool ok = buildScene(BOXHAUL_ASSETS, "scenes/sandbox_drive.json", s, err);
            if (!ok) ADD_FAILURE() << err;
            return ok;
        });
        ASSERT_TRUE(engine->scenes().loadNow(0));
        truck = engine->scenes().findByName("Truck");
        ASSERT_NE(truck, nullptr);
        cargo.clear();
        for (const char* n : {"Box1", "Box2", "Box3"}) cargo.push_back(engine->scenes().findByName(n));
        bh::test::stepFrames(*engine, 30);
    }
    void drive(int frames, float throttle, float steer) {
        for (int i = 0; i < frames; ++i) {
            engine->input().setAnalog("Vertical", throttle);
            engine->input().setAnalog("Horizontal", steer * std::sin(static_cast<float>(i) * 0.03f));
            engine->tick(bh::test::kFrame);
        }
    }
    // A best run to race: full throttle, a wide weave.
    std::shared_ptr<Replay> recordBest() {
        load();
        RunRecorder rec;
        rec.record(*truck->getComponent<VehicleController>(), cargo, "sandbox/drive");
        drive(300, 1.0f, 0.5f);
        rec.stop();
        auto best = std::make_shared<Replay>();
        std::string error;
        EXPECT_TRUE(decodeReplay(encodeReplay(rec.run()), *best, error)) << error;
        best->finishTime = 5.0f;
        return best;
    }

    std::unique_ptr<Engine> engine;
    GameObject* truck = nullptr;
    std::vector<GameObject*> cargo;
};

}  // namespace

TEST_F(GhostRun, TheGhostChangesNoBodyOfTheWorld) {
    std::shared_ptr<Replay> best = recordBest();
    std::vector<std::string> ends[2];
    for (int ghostOn = 0; ghostOn < 2; ++ghostOn) {
        load();
        size_t collidersBefore = engine->physics().colliderCount();
        Ghost* ghost = nullptr;
        if (ghostOn) {
            ghost = engine->scenes().createObject("Ghost")->addComponent<Ghost>();
            ghost->show(best, {truck, cargo[0], cargo[1], cargo[2]});
        }
        // The player drives another line than the ghost, through it at times.
        drive(300, 0.7f, -0.4f);
        ends[ghostOn] = bh::test::bodyBits(*engine);
        EXPECT_EQ(engine->physics().colliderCount(), collidersBefore) << "the ghost adds no collider";
        if (ghost) {
            // It stands where the recorded truck stood, and looks like the truck: translucent
            // copies of its meshes, no shadows, each model drawn as the model it copies (not as
            // the grey box its fields alone would draw).
            EXPECT_NEAR(ghost->time, 5.0f, 0.02f);
            Vec3 recorded = replayPoseAt(*best, 0, ghost->time).position;
            EXPECT_LT(glm::length(ghost->transform().position() - recorded), 1e-4f);
            size_t looks = 0, models = 0;
            engine->scenes().forEachObject([&](GameObject& o) {
                if (o.name() != "Ghost Look") return;
                auto* m = o.getComponent<MeshRenderer>();
                ASSERT_NE(m, nullptr);
                EXPECT_LT(m->color.a, 0.5f);
                EXPECT_FALSE(m->castShadows);
                if (!m->model.empty()) {
                    EXPECT_NE(m->look(), nullptr) << m->model << " " << m->node;
                    ++models;
                }
                EXPECT_EQ(o.getComponent<RigidBody>(), nullptr);
                EXPECT_EQ(o.getComponent<Collider>(), nullptr);
                ++looks;
            });
            EXPECT_GT(looks, 4u) << "the truck's meshes and the boxes'";
            EXPECT_GT(models, 0u) << "the truck's body and wheels are models";
        }
    }
    EXPECT_EQ(ends[1], ends[0]);
}

TEST_F(GhostRun, APausedGameHoldsTheGhostAndItStaysAtTheFinishAfterIt) {
    std::shared_ptr<Replay> best = recordBest();
    load();
    Ghost* ghost = engine->scenes().createObject("Ghost")->addComponent<Ghost>();
    ghost->show(best, {truck, cargo[0], cargo[1], cargo[2]});
    bh::test::stepFrames(*engine, 60);
    float at = ghost->time;
    engine->time().timeScale = 0;
    bh::test::stepFrames(*engine, 60);
    EXPECT_EQ(ghost->time, at);
    engine->time().timeScale = 1;
    bh::test::stepFrames(*engine, 600);
    Vec3 last = best->pose(best->samples() - 1, 0).position;
    EXPECT_LT(glm::length(ghost->transform().position() - last), 1e-4f);
}

namespace {

// The turn of a wheel against its vehicle since a start: its steering (the yaw of its axle) and
// how far it rolled about the axle, summed frame by frame.
struct WheelTurn {
    Quat start{1, 0, 0, 0};
    Quat last{1, 0, 0, 0};
    float rolled = 0;
    float steer(Quat now) const {
        const Vec3 axle = now * glm::inverse(start) * Vec3(1, 0, 0);
        return std::atan2(-axle.z, axle.x);
    }
    void follow(Quat now) {
        // The roll of this frame: the change about the axle once the steering is taken out.
        const Quat yawNow = glm::angleAxis(steer(now), Vec3(0, 1, 0));
        const Quat yawLast = glm::angleAxis(steer(last), Vec3(0, 1, 0));
        const Quat d = glm::inverse(yawNow) * now * glm::inverse(last) * yawLast;
        float a = 2.0f * std::atan2(d.x, d.w);
        if (a > glm::pi<float>()) a -= glm::two_pi<float>();
        if (a < -glm::pi<float>()) a += glm::two_pi<float>();
        rolled += a;
        last = now;
    }
};

}  // namespace

TEST_F(GhostRun, TheGhostsWheelsRollAndSteerAsTheTrucksDid) {
    std::shared_ptr<Replay> best = recordBest();
    load();
    auto& vehicle = *truck->getComponent<VehicleController>();
    Ghost* ghost = engine->scenes().createObject("Ghost")->addComponent<Ghost>();
    ghost->show(best, {truck, cargo[0], cargo[1], cargo[2]},
                {vehicle.wheels, vehicle.steeringWheels, vehicle.wheelRadius, vehicle.maxSteerAngle,
                 vehicle.steerSpeed});
    std::vector<GameObject*> holders;
    for (GameObject* c : ghost->gameObject().children())
        if (c->name() == "Ghost Wheel") holders.push_back(c);
    ASSERT_EQ(holders.size(), vehicle.wheels.size());
    // The truck drives the same run again from its steps, beside its ghost.
    RunRecorder replay;
    replay.play(vehicle, *best);
    auto realTurn = [&](size_t i) {
        return glm::inverse(truck->transform().rotation()) * vehicle.wheels[i]->transform().rotation();
    };
    std::vector<WheelTurn> real(holders.size()), drawn(holders.size());
    for (size_t i = 0; i < holders.size(); ++i) {
        real[i].start = real[i].last = realTurn(i);
        drawn[i].start = drawn[i].last = holders[i]->transform().localRotation;
    }
    float largestSteer = 0;
    for (int frame = 0; frame < 280; ++frame) {
        engine->tick(bh::test::kFrame);
        for (size_t i = 0; i < holders.size(); ++i) {
            const Quat r = realTurn(i), g = holders[i]->transform().localRotation;
            // A frame's steering, to a degree (the ghost takes it at the step, the truck's
            // wheels at the frame).
            EXPECT_NEAR(drawn[i].steer(g), real[i].steer(r), glm::radians(1.0f))
                << "wheel " << i << " frame " << frame;
            largestSteer = std::max(largestSteer, std::fabs(real[i].steer(r)));
            real[i].follow(r);
            drawn[i].follow(g);
        }
    }
    EXPECT_GT(largestSteer, glm::radians(5.0f)) << "the run steered";
    for (size_t i = 0; i < holders.size(); ++i) {
        EXPECT_GT(real[i].rolled, 20.0f) << "wheel " << i << " rolled forward";
        // Rolled from the poses, the ghost's wheels keep within a tenth of the truck's (whose
        // outer wheels in a bend roll further than the body's way).
        EXPECT_NEAR(drawn[i].rolled, real[i].rolled, 0.1f * real[i].rolled) << "wheel " << i;
    }
}
