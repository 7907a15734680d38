// A run replays from its controls alone: the sandbox truck driven by the input, with its load
// and an upright on the way, is driven again from the recorded steps with no input at all, and
// every body ends where it ended the first time, to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ReplayFile.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/RunRecorder.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/BodyBits.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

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
    // A knock is the world's doing, not the player's: a level that does it does it again.
    auto knock = [this] {
        GameObject& t = controller->gameObject();
        t.getComponent<RigidBody>()->teleport(t.transform().position() + Vec3(0, 1.5f, 0),
                                              glm::angleAxis(3.1f, Vec3(0, 0, 1)));
    };
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "in a fresh engine" : "in the same engine, the scene loaded again");
        load(true);
        Engine* engine = holder.get();
        RunRecorder rec;
        std::vector<GameObject*> cargo;
        for (const char* n : {"Box1", "Box2", "Box3"}) cargo.push_back(engine->scenes().findByName(n));
        rec.record(*controller, cargo, "sandbox/drive");
        // Throttle and steering that change, a roll onto the roof, and an upright.
        for (int i = 0; i < 600; ++i) {
            engine->input().setAnalog("Vertical", i < 420 ? 0.8f : 0.0f);
            engine->input().setAnalog("Horizontal", std::sin(static_cast<float>(i) * 0.02f) * 0.6f);
            if (i == 450) knock();
            if (i == 520) controller->resetVehicle();
            engine->tick(bh::test::kFrame);
        }
        rec.stop();
        const std::vector<std::string> first = bh::test::bodyBits(*engine);
        bool uprighted = false;
        for (const RunStep& s : rec.run().steps) uprighted |= s.reset;
        ASSERT_TRUE(uprighted) << "the run should hold an upright";
        // The run goes through its file, as a stored best does.
        Replay stored;
        std::string error;
        ASSERT_TRUE(decodeReplay(encodeReplay(rec.run()), stored, error)) << error;
        EXPECT_EQ(stored.bodies, 4u);
        EXPECT_EQ(stored.steps.size(), 600u);
        EXPECT_EQ(stored.samples(), stored.steps.size() / stored.poseEvery + 1);

        // The second run: the same scene, no input, the recorded steps.
        engine->input().clearAnalog("Vertical");
        engine->input().clearAnalog("Horizontal");
        load(fresh);
        engine = holder.get();
        RunRecorder play;
        play.play(*controller, stored);
        for (int i = 0; i < 600; ++i) {
            if (i == 450) knock();
            engine->tick(bh::test::kFrame);
        }
        EXPECT_EQ(play.steps(), stored.steps.size());
        EXPECT_EQ(bh::test::bodyBits(*engine), first);
        // The ghost's last sample is where the truck ended, to the millimetre.
        Vec3 end = controller->transform().position();
        EXPECT_LT(glm::length(stored.pose(stored.samples() - 1, 0).position - end), 0.001f);
    }
}
