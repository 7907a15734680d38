// A model is a look and nothing more: a scene driven as shipped, with every look turned into a
// primitive, and with every look turned into a model, moves every body exactly alike.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

enum class Dress { AsShipped, Primitives, Models };

// Every mesh renderer of a freshly built scene, dressed.
void dress(SceneManager& scenes, Dress how) {
    for (MeshRenderer* m : scenes.findObjectsOfType<MeshRenderer>(true)) {
        if (how == Dress::Primitives) {
            m->model.clear();
        } else {
            // The test model's body, or one of its wheels for the objects named as wheels.
            m->model = "models/wheeled.glb";
            m->node = m->gameObject().name().rfind("Wheel", 0) == 0 ? "wheel_fl" : "";
        }
        std::string error;
        ASSERT_TRUE(m->loadModel(BOXHAUL_FIXTURES, error)) << error;
    }
}

// The poses of every body after the start-up script and some seconds more of driving, as bits.
std::vector<float> drive(const std::string& game, const std::string& script, Dress how) {
    Engine engine{test::shippedGame(game)};
    EXPECT_TRUE(engine.start());
    if (how != Dress::AsShipped)
        engine.scenes().setBuilder([how](int index, SceneManager& s) {
            std::string error;
            if (!buildScene(BOXHAUL_ASSETS, s.sceneNames()[static_cast<size_t>(index)], s, error)) {
                ADD_FAILURE() << error;
                return false;
            }
            dress(s, how);
            return true;
        });
    std::ifstream in(std::string(BOXHAUL_SOURCE_DIR) + "/bench/drive/" + script);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(parseScript(text.str(), script, commands, error)) << error;
    ScriptRunner runner(engine, test::kFrame);
    EXPECT_EQ(runner.run(commands), kExitOk);
    engine.input().setAnalog("Horizontal", 0.6f);
    test::stepSeconds(engine, 3.0f);
    std::vector<float> poses;
    for (RigidBody* body : engine.scenes().findObjectsOfType<RigidBody>(true)) {
        Vec3 p = body->transform().position();
        Quat q = body->transform().rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return poses;
}

TEST(ModelsLookOnly, EveryBodyMovesTheSameWithModelsAsWithPrimitives) {
    struct Case {
        const char* game;
        const char* script;
    } cases[] = {{"missions", "town.script"}, {"levels", "levels1.script"}, {"tour", "tour1.script"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<float> shipped = drive(c.game, c.script, Dress::AsShipped);
        ASSERT_GE(shipped.size(), 7u * 2u);  // a vehicle and its cargo at least
        for (Dress how : {Dress::Primitives, Dress::Models}) {
            std::vector<float> other = drive(c.game, c.script, how);
            ASSERT_EQ(other.size(), shipped.size());
            EXPECT_EQ(std::memcmp(other.data(), shipped.data(), shipped.size() * sizeof(float)), 0)
                << (how == Dress::Models ? "with models" : "with primitives");
        }
    }
}

}  // namespace
