// A run replays from its controls alone: the sandbox truck driven by the input, with its load
// and an upright on the way, is driven again from the recorded steps with no input at all, and
// every body ends where it ended the first time, to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ReplayFile.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

struct Recorder : ControlsTap {
    std::vector<RunStep> steps;
    void step(VehicleControls& c, bool& reset) override { steps.push_back({c.throttle, c.steer, reset}); }
};

struct Player : ControlsTap {
    const std::vector<RunStep>* steps = nullptr;
    size_t next = 0;
    void step(VehicleControls& c, bool& reset) override {
        if (next >= steps->size()) return;
        const RunStep& s = (*steps)[next++];
        c = {s.throttle, s.steer};
        reset = s.reset;
    }
};

// Every body of the scene, by object name, as raw bits of position and rotation.
std::vector<std::string> bodyBits(Engine& engine) {
    std::vector<std::string> out;
    engine.scenes().forEachObject([&](GameObject& o) {
        if (!o.getComponent<RigidBody>()) return;
        Vec3 p = o.transform().position();
        Quat q = o.transform().rotation();
        std::string line = o.name();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z})
            line += " " + std::to_string(std::bit_cast<uint32_t>(f));
        out.push_back(line);
    });
    return out;
}

class ControlsReplay : public ::testing::Test {
protected:
    // A fresh engine, or the scene loaded again in the one there is (a race against a ghost).
    void load(bool freshEngine) {
        if (freshEngine || !holder) {
            holder.reset();  // one engine at a time: an engine owns the services while it lives
            holder = std::make_unique<Engine>(EngineOptions{});
        }
        Engine& engine = *holder;
        engine.scenes().setSceneList({"scenes/sandbox_drive.json"});
        engine.scenes().setBuilder([](int, SceneManager& s) {
            std::string err;
            bool ok = buildScene(BOXHAUL_ASSETS, "scenes/sandbox_drive.json", s, err);
            if (!ok) ADD_FAILURE() << err;
            return ok;
        });
        ASSERT_TRUE(engine.scenes().loadNow(0));
        GameObject* truck = engine.scenes().findByName("Truck");
        ASSERT_NE(truck, nullptr);
        controller = truck->getComponent<VehicleController>();
        ASSERT_NE(controller, nullptr);
        bh::test::stepFrames(engine, 30);  // settle, the same both times
    }

    std::unique_ptr<Engine> holder;
    VehicleController* controller = nullptr;
};

}  // namespace

TEST_F(ControlsReplay, EveryBodyEndsWhereTheRecordedRunEndedToTheBit) {
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "in a fresh engine" : "in the same engine, the scene loaded again");
        load(true);
        Engine* engine = holder.get();
        Recorder rec;
        controller->controlsTap = &rec;
        // Throttle and steering that change, a roll onto the side, and an upright.
        for (int i = 0; i < 600; ++i) {
            engine->input().setAnalog("Vertical", i < 420 ? 0.8f : 0.0f);
            engine->input().setAnalog("Horizontal", std::sin(static_cast<float>(i) * 0.02f) * 0.6f);
            if (i == 450) {
                GameObject& t = controller->gameObject();
                t.getComponent<RigidBody>()->teleport(t.transform().position() + Vec3(0, 1.5f, 0),
                                                      glm::angleAxis(3.1f, Vec3(0, 0, 1)));
            }
            if (i == 520) {
                controller->resetVehicle();
            }
            engine->tick(bh::test::kFrame);
        }
        const std::vector<std::string> first = bodyBits(*engine);
        bool uprighted = false;
        for (const RunStep& s : rec.steps) uprighted |= s.reset;
        ASSERT_TRUE(uprighted) << "the run should hold an upright";

        // The second run: the same scene, no input, the recorded steps, and the same knock at 450
        // (a knock is the world's doing, not the player's: a level that does it does it again).
        controller->controlsTap = nullptr;
        engine->input().clearAnalog("Vertical");
        engine->input().clearAnalog("Horizontal");
        load(fresh);
        engine = holder.get();
        Player play;
        play.steps = &rec.steps;
        controller->controlsTap = &play;
        for (int i = 0; i < 600; ++i) {
            if (i == 450) {
                GameObject& t = controller->gameObject();
                t.getComponent<RigidBody>()->teleport(t.transform().position() + Vec3(0, 1.5f, 0),
                                                      glm::angleAxis(3.1f, Vec3(0, 0, 1)));
            }
            engine->tick(bh::test::kFrame);
        }
        EXPECT_EQ(play.next, rec.steps.size());
        EXPECT_EQ(bodyBits(*engine), first);
    }
}
