// The physics tests' fixture: the shared engine fixture, a contact probe, error capture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/EngineFixture.h"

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

class PhysicsTest : public bh::test::EngineTest {
protected:
    void SetUp() override {
        bh::setErrorSink([this](std::string_view m) { errors.emplace_back(m); });
    }
    void TearDown() override { bh::setErrorSink({}); }

    bh::PhysicsWorld& physics() { return engine.physics(); }

    std::vector<std::string> errors;
};

}  // namespace bhtest
