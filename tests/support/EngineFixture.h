// The engine as tests drive it: over the shipped assets or over nothing, stepped frame by
// frame, with small makers for objects, boxes and spheres.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Ui.h"

namespace bh::test {

// The frame time of every test that does not say otherwise.
inline constexpr float kFrame = 1.0f / 60.0f;

// An engine over the shipped assets playing `game`; settings stay in memory.
inline EngineOptions shippedGame(const std::string& game) {
    EngineOptions o;
    o.assetsRoot = BOXHAUL_ASSETS;
    o.game = game;
    return o;
}

// Writes `sceneText` to DIR/scenes/s.json and loads it as the engine's only scene, at once;
// returns the loader's error, "" when it loaded. DIR is the assets folder (prefabs/ beside).
inline std::string loadSceneText(Engine& engine, const std::filesystem::path& dir,
                                 const std::string& sceneText) {
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/s.json") << sceneText;
    engine.scenes().setSceneList({"scenes/s.json"});
    // The builder outlives this call (a scene may load itself again), so it owns what it uses.
    auto error = std::make_shared<std::string>();
    engine.scenes().setBuilder([root = dir.string(), error](int, SceneManager& s) {
        error->clear();
        return buildScene(root, "scenes/s.json", s, *error);
    });
    engine.scenes().loadNow(0);
    return *error;
}

// `n` frames of `dt` each.
inline void stepFrames(Engine& engine, int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.tick(dt);
}

// `seconds` of game time as whole frames of `dt`, rounded to the nearest frame.
inline void stepSeconds(Engine& engine, float seconds, float dt = kFrame) {
    stepFrames(engine, static_cast<int>(seconds / dt + 0.5f), dt);
}

// An empty object at `position` (local to `parent` when one is given).
inline GameObject* makeObject(Engine& engine, const std::string& name, Vec3 position,
                              GameObject* parent = nullptr) {
    GameObject* o = engine.scenes().createObject(name, parent);
    o->transform().localPosition = position;
    return o;
}

// A box collider of `size`; `dynamic` gives it a rigid body, else it is static scenery (a
// floor, a wall).
inline GameObject* makeBox(Engine& engine, const std::string& name, Vec3 position, Vec3 size, bool dynamic,
                           GameObject* parent = nullptr) {
    GameObject* o = makeObject(engine, name, position, parent);
    o->addComponent<BoxCollider>()->size = size;
    if (dynamic) o->addComponent<RigidBody>();
    return o;
}

inline GameObject* makeSphere(Engine& engine, const std::string& name, Vec3 position, float radius,
                              bool dynamic) {
    GameObject* o = makeObject(engine, name, position);
    o->addComponent<SphereCollider>()->radius = radius;
    if (dynamic) o->addComponent<RigidBody>();
    return o;
}

// A UI element with a RectTransform of `anchor` and `rect` (see RectTransform).
inline GameObject* makeElement(Engine& engine, GameObject* parent, const std::string& name, Vec4 anchor,
                               Vec4 rect) {
    GameObject* o = engine.scenes().createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchor = anchor;
    rt->rect = rect;
    return o;
}

// A test over an engine of its own that holds nothing yet.
class EngineTest : public ::testing::Test {
protected:
    void frames(int n, float dt = kFrame) { stepFrames(engine, n, dt); }
    void seconds(float s, float dt = kFrame) { stepSeconds(engine, s, dt); }
    GameObject* object(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
        return makeObject(engine, name, position, parent);
    }
    GameObject* box(const std::string& name, Vec3 position, Vec3 size, bool dynamic,
                    GameObject* parent = nullptr) {
        return makeBox(engine, name, position, size, dynamic, parent);
    }
    GameObject* sphere(const std::string& name, Vec3 position, float radius, bool dynamic) {
        return makeSphere(engine, name, position, radius, dynamic);
    }

    Engine engine{EngineOptions{}};
};

}  // namespace bh::test
