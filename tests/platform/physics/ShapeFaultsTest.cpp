// A collider whose shape cannot be made from its data (a terrain whose heights failed) is
// reported once against that collider, and the physics step goes on for everything else.
#include <gtest/gtest.h>

// A collider subclass needs Bullet's types whole (its shape and object are held by value).
#include <btBulletDynamicsCommon.h>

#include <stdexcept>

#include "tests/platform/physics/PhysicsFixture.h"

using namespace bh;
using bhtest::PhysicsTest;

namespace {

// Its shape, like a terrain collider's, reads data that cannot be made.
class FailingShape : public BoxCollider {
protected:
    std::unique_ptr<btCollisionShape> buildShape(Vec3, bool) override {
        throw std::runtime_error("the heights could not be made");
    }
};

}  // namespace

BH_REGISTER(FailingShape) {
    c.base<BoxCollider>();
}

namespace {

TEST_F(PhysicsTest, AShapeThatFailsIsReportedOnceAndTheStepGoesOn) {
    struct Case {
        const char* what;
        bool inBody;  // the collider is part of a rigid body (built with the body) or scenery
    };
    for (const Case& c : {Case{"static scenery", false}, Case{"part of a body", true}}) {
        SCOPED_TRACE(c.what);
        errors.clear();
        GameObject* bad = object("bad", Vec3(20, 0, 0));
        bad->addComponent<FailingShape>();
        if (c.inBody) bad->addComponent<RigidBody>()->setKinematic(true);
        GameObject* ball = sphere("ball", Vec3(0, 10, 0), 0.5f, true);
        EXPECT_NO_THROW(seconds(0.5f));
        EXPECT_LT(ball->transform().position().y, 9.0f) << "the step went on";
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_NE(errors[0].find("FailingShape.buildShape on 'bad' failed: the heights could not be made"),
                  std::string::npos)
            << errors[0];
        engine.scenes().destroy(bad);
        engine.scenes().destroy(ball);
        frames(1);
    }
}

}  // namespace
