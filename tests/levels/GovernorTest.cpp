// The speed governor: per-axis pull-back of one unit, the last axis over the limit wins a frame.
#include <gtest/gtest.h>

#include "levels/truckMaxSpeedControl.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"

namespace {

struct GovernorCase {
    float kp;
    bh::Vec3 before;
    bh::Vec3 after;
};

class Governor : public ::testing::TestWithParam<GovernorCase> {
protected:
    bh::Engine engine{bh::EngineOptions{}};
};

TEST_P(Governor, BrakesOneAxisPerFrame) {
    const GovernorCase c = GetParam();
    bh::GameObject* truck = engine.scenes().createObject("truck");
    auto* body = truck->addComponent<bh::RigidBody>();
    body->setUseGravity(false);
    auto* governor = truck->addComponent<truckMaxSpeedControl>();
    governor->kp = c.kp;
    engine.tick(1.0f / 60.0f);
    body->setVelocity(c.before);
    engine.tick(1.0f / 60.0f);
    const bh::Vec3 v = body->velocity();
    EXPECT_NEAR(v.x, c.after.x, 1e-4f);
    EXPECT_NEAR(v.y, c.after.y, 1e-4f);
    EXPECT_NEAR(v.z, c.after.z, 1e-4f);
    EXPECT_NEAR(glm::distance(governor->speedvehicle, c.before), 0.0f, 1e-4f) << "the velocity as observed";
}

INSTANTIATE_TEST_SUITE_P(
    Axes, Governor,
    ::testing::Values(
        GovernorCase{10, {0, 0, 10.5f}, {0, 0, 9.5f}},
        GovernorCase{10, {10, 0, 0}, {9, 0, 0}},  // the limit itself counts
        GovernorCase{10, {0, 0, -10}, {0, 0, -9}},
        GovernorCase{10, {9.99f, 0, -9.99f}, {9.99f, 0, -9.99f}},  // just under: left alone
        GovernorCase{11, {12, 0, -12}, {12, 0, -11}},  // x and z over: only z, the last, this frame
        GovernorCase{11, {12, 12, 0}, {12, 11, 0}},
        GovernorCase{11, {0, -20, 0}, {0, -19, 0}},  // a fast fall is braked too
        GovernorCase{15, {-16, 0, 0}, {-15, 0, 0}},
        GovernorCase{11, {7.8f, 0, 7.8f}, {7.8f, 0, 7.8f}},  // diagonal: 11 m/s, no axis at the limit
        GovernorCase{10, {0, 0, 0}, {0, 0, 0}}));

TEST(GovernorFrames, OtherAxesWaitUntilTheLaterOnesAreUnder) {
    bh::Engine engine{bh::EngineOptions{}};
    bh::GameObject* truck = engine.scenes().createObject("truck");
    auto* body = truck->addComponent<bh::RigidBody>();
    body->setUseGravity(false);
    truck->addComponent<truckMaxSpeedControl>()->kp = 11;
    engine.tick(1.0f / 60.0f);
    body->setVelocity({12, 0, -12});
    // z at -11 is still at the limit, so x waits one more frame.
    const bh::Vec3 expected[] = {{12, 0, -11}, {12, 0, -10}, {11, 0, -10}, {10, 0, -10}, {10, 0, -10}};
    for (const bh::Vec3& e : expected) {
        engine.tick(1.0f / 60.0f);
        EXPECT_NEAR(glm::distance(body->velocity(), e), 0.0f, 1e-4f)
            << "expected (" << e.x << ", " << e.y << ", " << e.z << ")";
    }
}

TEST(GovernorFrames, WithoutABodyDoesNothing) {
    bh::Engine engine{bh::EngineOptions{}};
    bh::GameObject* truck = engine.scenes().createObject("truck");
    auto* governor = truck->addComponent<truckMaxSpeedControl>();
    engine.tick(1.0f / 60.0f);
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(governor->speedvehicle, bh::Vec3(0.0f));
    EXPECT_EQ(governor->rbdy, nullptr);
}

}  // namespace
