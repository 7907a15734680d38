// Small scene builders for the physics tests: an engine, objects with bodies and colliders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace bhtest {

// Writes down every notice its object gets.
class ContactProbe : public bh::Component {
public:
    std::vector<std::string> triggers;    // names of the other objects
    std::vector<std::string> collisions;  // tags of the other objects
    std::vector<std::string> particles;   // names of the systems' objects
    void onTriggerEnter(bh::GameObject& other) override { triggers.push_back(other.name()); }
    void onCollisionEnter(const bh::Collision& c) override { collisions.push_back(c.other->tag()); }
    void onParticleHit(bh::GameObject& system) override { particles.push_back(system.name()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bh::setErrorSink([this](std::string_view m) { errors.emplace_back(m); });
    }
    void TearDown() override { bh::setErrorSink({}); }

    bh::GameObject* object(const std::string& name, bh::Vec3 position, bh::GameObject* parent = nullptr) {
        bh::GameObject* o = engine.scenes().createObject(name, parent);
        o->transform().localPosition = position;
        return o;
    }
    bh::GameObject* box(const std::string& name, bh::Vec3 position, bh::Vec3 size, bool dynamic,
                        bh::GameObject* parent = nullptr) {
        bh::GameObject* o = object(name, position, parent);
        o->addComponent<bh::BoxCollider>()->size = size;
        if (dynamic) o->addComponent<bh::RigidBody>();
        return o;
    }
    bh::GameObject* sphere(const std::string& name, bh::Vec3 position, float radius, bool dynamic) {
        bh::GameObject* o = object(name, position);
        o->addComponent<bh::SphereCollider>()->radius = radius;
        if (dynamic) o->addComponent<bh::RigidBody>();
        return o;
    }
    void run(float seconds) {
        int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) engine.tick(1.0f / 60.0f);
    }
    bh::PhysicsWorld& physics() { return engine.physics(); }

    bh::Engine engine{bh::EngineOptions{}};
    std::vector<std::string> errors;
};

}  // namespace bhtest
