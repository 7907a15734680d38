// Rigid bodies on real Bullet: falling and resting, kinematic bodies, frozen axes, the
// one-body rule, compounds, sleep, and moves made by scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/physics/Terrain.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace bh;
using bhtest::PhysicsTest;

namespace {

// One terrain drop. The name also becomes part of the generated test name, so it has to stay
// unique within the suite once its spaces are replaced.
struct GroundCase {
    const char* name;
    bool rough;  // hills, rough ground and a bumpy road; else a flat field
    Vec3 drop;   // where the box starts, in the terrain's space
};

class RestOnTerrain : public PhysicsTest, public ::testing::WithParamInterface<GroundCase> {};

// Builds the terrain, drops a unit box on it, and compares the resting pose with the height the
// terrain itself reports. This ties the collision surface in Bullet to heightAt(), so a change to
// one without the other shows up here.
TEST_P(RestOnTerrain, BoxFallsAndComesToRestOnTheSurface) {
    const GroundCase& c = GetParam();
    GameObject* ground = object("Ground", Vec3(0, 1, 0));
    auto* terrain = ground->addComponent<Terrain>();
    terrain->size = Vec3(60, c.rough ? 3.0f : 0.0f, 60);
    terrain->resolution = 61;
    terrain->roughness = c.rough ? 0.3f : 0.0f;
    terrain->bumpHeight = c.rough ? 0.05f : 0.0f;
    // The road runs along z at x = 0 with its points at height 0.5, so the cases with x near 0
    // land on it, while the flat field case drops at x = 3.
    terrain->road = {Vec3(0, 0.5f, -30), Vec3(0, 0.5f, 30)};
    terrain->regenerate();
    // The ground object sits at y = 1, so a drop point in terrain space is raised by 1 to become a
    // world position. x and z are the same in both spaces, which is why c.drop.x and c.drop.z can
    // go straight into heightAt() below.
    GameObject* b = box("Crate", c.drop + Vec3(0, 1, 0), Vec3(1), true);
    seconds(4.0f);
    float surface = 1.0f + terrain->heightAt(c.drop.x, c.drop.z);
    Vec3 p = b->transform().position();
    // The centre of a unit box rests half a unit above the surface. On rough ground the box may
    // lean on bumps or a slope beside the sampled point, hence the wider tolerance.
    EXPECT_NEAR(p.y, surface + 0.5f, c.rough ? 0.12f : 0.03f) << c.name;
    EXPECT_NEAR(p.x, c.drop.x, 0.3f);
    EXPECT_NEAR(p.z, c.drop.z, 0.3f);
    EXPECT_LT(glm::length(b->getComponent<RigidBody>()->velocity()), 0.05f);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Ground, RestOnTerrain,
                         ::testing::Values(GroundCase{"flat field", false, Vec3(3, 5, -4)},
                                           GroundCase{"flat road", false, Vec3(0, 5, 10)},
                                           GroundCase{"bumpy road", true, Vec3(0.2f, 6, 5)},
                                           GroundCase{"road far end", true, Vec3(-1, 6, -20)}),
                         [](const auto& tested) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "flat field" has to become "flat_field".
                             std::string n = tested.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

struct ShapeCase {
    const char* name;
    const char* shape;
    Vec3 scale;
    // Worked from the lowest point of the scaled shape. A box 0.5 high rests at 0.25, and at scale
    // 2 at 0.5. The hull's base lies at y = -0.5, which gives 0.5. The offset box is centred 1
    // below the origin with its bottom half a unit lower, which gives 1.5.
    float restHeight;  // of the object's origin above the floor
};

class ShapesRest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapesRest, EveryShapeKindRestsAtItsSizeTimesItsScale) {
    const ShapeCase& c = GetParam();
    // Centred at -0.5 and 1 thick, so the top of the floor is y = 0 and a resting height can be
    // read directly as the object's y.
    box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false);
    GameObject* o = object("Thing", Vec3(0, 3, 0));
    o->transform().localScale = c.scale;
    std::string shape = c.shape;
    if (shape == "box") o->addComponent<BoxCollider>()->size = Vec3(1, 0.5f, 1);
    // A sphere cannot be stretched, so under scale (3, 1, 1) the expected radius follows the
    // largest axis: 0.5 * 3 = 1.5.
    if (shape == "sphere") o->addComponent<SphereCollider>()->radius = 0.5f;
    if (shape == "capsule") {
        auto* cap = o->addComponent<CapsuleCollider>();
        cap->direction = 0;  // lying along x: rests on its side
        cap->radius = 0.25f;
        cap->height = 2;
    }
    if (shape == "hull") {
        auto* m = o->addComponent<MeshCollider>();
        m->vertices = {Vec3(-1, -0.5f, -1), Vec3(1, -0.5f, -1), Vec3(1, -0.5f, 1), Vec3(-1, -0.5f, 1),
                       Vec3(0, 1, 0)};
    }
    if (shape == "offset") o->addComponent<BoxCollider>()->center = Vec3(0, -1, 0);
    o->addComponent<RigidBody>();
    seconds(3.0f);
    EXPECT_NEAR(o->transform().position().y, c.restHeight, 0.03f) << c.name;
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShapesRest,
                         ::testing::Values(ShapeCase{"box", "box", Vec3(1), 0.25f},
                                           ShapeCase{"box_scaled", "box", Vec3(2), 0.5f},
                                           ShapeCase{"sphere", "sphere", Vec3(1), 0.5f},
                                           ShapeCase{"sphere_scaled", "sphere", Vec3(3, 1, 1), 1.5f},
                                           ShapeCase{"capsule_on_its_side", "capsule", Vec3(1), 0.25f},
                                           ShapeCase{"convex_hull", "hull", Vec3(1), 0.5f},
                                           ShapeCase{"offset_centre", "offset", Vec3(1), 1.5f}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Takes one body through rest, a push, rest again and a collision. Each wait has to be long enough
// for the state checked after it, so the durations belong to the test.
TEST_F(PhysicsTest, BodyAtRestSleepsAndWakesWhenPushedOrTouched) {
    box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false);
    GameObject* a = box("A", Vec3(0, 0.5f, 0), Vec3(1), true);
    auto* body = a->getComponent<RigidBody>();
    seconds(4.0f);
    EXPECT_TRUE(body->isSleeping());
    body->setVelocity(Vec3(0, 3, 0));
    // No step has run since setVelocity(), so the call itself must wake the body.
    EXPECT_FALSE(body->isSleeping());
    seconds(0.1f);
    // Rising at 3 units per second for 0.1 s, less a small loss to gravity, takes the centre from
    // 0.5 to about 0.75.
    EXPECT_GT(a->transform().position().y, 0.6f);
    seconds(4.0f);
    // Fatal on failure, because the wake-up check below proves nothing if the body was already
    // awake.
    ASSERT_TRUE(body->isSleeping());
    // A box dropped on the sleeping one wakes it.
    box("B", Vec3(0, 3, 0), Vec3(1), true);
    // B's underside starts at 2.5 and A's top is at 1, so B falls 1.5 units, which takes about
    // 0.55 s under normal gravity. At 0.7 s the hit has happened and A has had little time to doze
    // off again.
    seconds(0.7f);
    EXPECT_FALSE(body->isSleeping());
}

TEST_F(PhysicsTest, KinematicBodyStaysPutCarriesLoadAndFollowsItsTransform) {
    box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), false);
    GameObject* shelf = box("Shelf", Vec3(0, 3, 0), Vec3(2, 0.5f, 2), true);
    auto* shelfBody = shelf->getComponent<RigidBody>();
    shelfBody->setKinematic(true);
    shelfBody->setVelocity(Vec3(5, 5, 5));  // no effect on a kinematic body
    GameObject* load = box("Load", Vec3(0, 4.5f, 0), Vec3(0.5f), true);
    seconds(2.0f);
    // Compared exactly: neither gravity, the velocity set above nor the load's weight may shift a
    // kinematic body at all.
    EXPECT_EQ(shelf->transform().position(), Vec3(0, 3, 0));
    // The shelf's top is at 3 + 0.25 and the load's half height is 0.25, so the load rests at 3.5.
    EXPECT_NEAR(load->transform().position().y, 3.5f, 0.03f);
    // Moved by its Transform, it pushes a dynamic box out of the way.
    GameObject* pusher = box("Pusher", Vec3(-3, 0.6f, 5), Vec3(1, 1, 1), true);
    pusher->getComponent<RigidBody>()->setKinematic(true);
    GameObject* crate = box("Crate", Vec3(0, 0.5f, 5), Vec3(1), true);
    seconds(0.5f);
    // 120 frames of 0.05 carry the pusher from x = -3 to 3, at 3 units per second. Moving in small
    // steps makes it sweep into the crate instead of jumping past it.
    for (int i = 0; i < 120; ++i) {
        pusher->transform().localPosition.x += 0.05f;
        engine.tick(1.0f / 60.0f);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);
    // The pusher's front face ends at 3.5, so a crate pushed ahead of it has its centre near 4;
    // 3.2 leaves a margin.
    EXPECT_GT(crate->transform().position().x, 3.2f);
    // Back to dynamic, it falls.
    shelfBody->setKinematic(false);
    seconds(1.5f);
    EXPECT_LT(shelf->transform().position().y, 1.0f);
}

struct FreezeCase {
    const char* name;
    // A component other than zero freezes that axis; zero leaves it free.
    Vec3 freezePosition, freezeRotation;
    Vec3 velocity, angularVelocity;
};

class FrozenAxes : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FrozenAxes, FrozenAxesDoNotMove) {
    const FreezeCase& c = GetParam();
    // The sides differ in length, so the body's inertia differs per axis. There is no floor, so an
    // unfrozen y falls freely for the whole second.
    GameObject* o = box("Body", Vec3(1, 10, 2), Vec3(1, 0.5f, 2), true);
    auto* body = o->getComponent<RigidBody>();
    body->setFreezePosition(c.freezePosition);
    body->setFreezeRotation(c.freezeRotation);
    body->setVelocity(c.velocity);
    body->setAngularVelocity(c.angularVelocity);
    Quat start = o->transform().rotation();
    seconds(1.0f);
    Vec3 p = o->transform().position();
    Vec3 moved = p - Vec3(1, 10, 2);
    for (int axis = 0; axis < 3; ++axis) {
        if (c.freezePosition[axis] != 0) {
            // A frozen axis must hold even where the case gives it a velocity, as "everything"
            // does with 4 on each axis.
            EXPECT_NEAR(moved[axis], 0.0f, 1e-4f) << c.name << " axis " << axis;
        } else if (c.velocity[axis] != 0 || axis == 1) {
            EXPECT_GT(std::fabs(moved[axis]), 0.5f) << c.name << " axis " << axis;
        }
    }
    // A world axis frozen for rotation: that axis stays out of the turn.
    Quat turn = o->transform().rotation() * glm::inverse(start);
    Vec3 axisTurned(turn.x, turn.y, turn.z);
    for (int axis = 0; axis < 3; ++axis) {
        if (c.freezeRotation[axis] != 0) {
            EXPECT_NEAR(axisTurned[axis], 0.0f, 1e-3f) << c.name << " rot " << axis;
        }
    }
    if (c.freezeRotation == Vec3(1)) {
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is what must be 1.
        EXPECT_NEAR(std::fabs(glm::dot(o->transform().rotation(), start)), 1.0f, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, FrozenAxes,
    ::testing::Values(FreezeCase{"xz_position", Vec3(1, 0, 1), Vec3(0), Vec3(3, 0, -3), Vec3(0)},
                      FreezeCase{"y_position", Vec3(0, 1, 0), Vec3(0), Vec3(2, 0, 0), Vec3(0)},
                      FreezeCase{"all_rotation", Vec3(0), Vec3(1), Vec3(0), Vec3(1, 5, 2)},
                      FreezeCase{"y_rotation", Vec3(0), Vec3(0, 1, 0), Vec3(0), Vec3(2, 3, 0)},
                      FreezeCase{"everything", Vec3(1), Vec3(1), Vec3(4, 4, 4), Vec3(3, 3, 3)}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Removal is deferred, so the object passes through three states: holding a body, holding one that
// awaits removal, and holding none. addComponent() must refuse in the first two, returning null,
// and succeed in the third.
TEST_F(PhysicsTest, AnObjectHoldsOneBodyEvenWhileTheOldOneAwaitsRemoval) {
    GameObject* o = box("Cargo", Vec3(0, 5, 0), Vec3(1), true);
    auto* first = o->getComponent<RigidBody>();
    EXPECT_EQ(o->addComponent<RigidBody>(), nullptr);
    EXPECT_FALSE(errors.empty());
    seconds(0.1f);
    EXPECT_EQ(physics().bodyCount(), 1u);
    o->removeComponent(first);
    EXPECT_EQ(o->addComponent<RigidBody>(), nullptr);  // still there until the frame ends
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(o->getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(physics().bodyCount(), 0u);
    // Without a body the collider is static scenery: it stays in the air.
    float y = o->transform().position().y;
    seconds(0.5f);
    // Exact equality, since a collider without a body must not be moved by the simulation.
    EXPECT_EQ(o->transform().position().y, y);
    ASSERT_NE(o->addComponent<RigidBody>(), nullptr);
    seconds(0.5f);
    // Half a second of free fall is about 1.2 units, well past the 0.5 asked for.
    EXPECT_LT(o->transform().position().y, y - 0.5f);
    EXPECT_EQ(physics().bodyCount(), 1u);
}

// Checks ownership through sync() alone, without stepping time. The search upward skips objects
// that have no body, such as Frame, and stops at the first that has one, so the trailer keeps its
// own collider and the hitch's away from the root.
TEST_F(PhysicsTest, CollidersJoinTheNearestBodyAboveThem) {
    GameObject* root = object("Root", Vec3(0, 10, 0));
    auto* rootBody = root->addComponent<RigidBody>();
    GameObject* frame = object("Frame", Vec3(0, 0, 0), root);
    GameObject* part = box("Part", Vec3(1, 0, 0), Vec3(1), false, frame);
    GameObject* trailer = box("Trailer", Vec3(-3, 0, 0), Vec3(1), true, root);
    GameObject* hitch = box("Hitch", Vec3(0, 0, 1), Vec3(0.2f), false, trailer);
    physics().sync();
    // Must be fatal, because the next line indexes the first element.
    ASSERT_EQ(rootBody->colliders().size(), 1u);
    EXPECT_EQ(&rootBody->colliders()[0]->gameObject(), part);
    auto* trailerBody = trailer->getComponent<RigidBody>();
    EXPECT_EQ(trailerBody->colliders().size(), 2u);
    EXPECT_EQ(hitch->getComponent<Collider>()->attachedRigidbody(), trailerBody);
    // Moved under a static object, the part becomes static scenery.
    GameObject* post = object("Post", Vec3(20, 0, 0));
    part->setParent(post);
    physics().sync();
    EXPECT_TRUE(rootBody->colliders().empty());
    EXPECT_EQ(part->getComponent<Collider>()->attachedRigidbody(), nullptr);
}

// Scenery moved by a script through any object of its chain is where Bullet has it after the
// next step, also after steps in which nothing moved and after a new parent; scenery elsewhere
// stays put.
TEST_F(PhysicsTest, StaticSceneryFollowsWhateverMovesItsChain) {
    GameObject* gate = object("Gate", Vec3(0, 0, 0));
    GameObject* arm = object("Arm", Vec3(0, 1, 0), gate);
    GameObject* bar = box("Bar", Vec3(2, 0, 0), Vec3(1), false, arm);
    GameObject* post = box("Post", Vec3(-5, 0.5f, 0), Vec3(1), false);
    GameObject* crane = object("Crane", Vec3(20, 0, 0));
    struct Move {
        const char* what;
        std::function<void()> move;
        // World position expected for the bar's centre after the move.
        Vec3 bar;
    };
    // The moves build on each other, so their order matters. Turning the arm by 90 degrees about y
    // swings the bar's offset from (2, 0, 0) to (0, 0, -2), giving z = 10 - 2 = 8; lengthening the
    // offset to 3 gives 7. setParent() with false keeps the arm's local pose, so under the crane
    // at x = 20 the bar lands at (20, 1, -3).
    const Move moves[] = {
        {"nothing", [] {}, Vec3(2, 1, 0)},
        {"the root", [&] { gate->transform().localPosition = Vec3(0, 0, 10); }, Vec3(2, 1, 10)},
        {"nothing again", [] {}, Vec3(2, 1, 10)},
        {"the middle turned", [&] { arm->transform().localRotation = quatFromEulerDegrees(Vec3(0, 90, 0)); },
         Vec3(0, 1, 8)},
        {"its own object", [&] { bar->transform().localPosition = Vec3(3, 0, 0); }, Vec3(0, 1, 7)},
        {"a new parent", [&] { arm->setParent(crane, false); }, Vec3(20, 1, -3)},
        {"the new parent", [&] { crane->transform().localPosition = Vec3(30, 0, 0); }, Vec3(30, 1, -3)},
        {"the old parent", [&] { gate->transform().localPosition = Vec3(0, 0, 50); }, Vec3(30, 1, -3)},
    };
    Vec3 before(2, 1, 0);
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.move();
        frames(2);
        // Comparing the whole result list also catches a second hit, such as the bar being
        // reported twice.
        EXPECT_EQ(physics().overlapSphere(m.bar, 0.1f), std::vector<GameObject*>{bar});
        // Steps that leave the bar in place have no old spot to check. The shortest real move is 1
        // unit, which leaves the bar's near face 0.4 clear of the probe at the old centre.
        if (before != m.bar) {
            EXPECT_TRUE(physics().overlapSphere(before, 0.1f).empty());
        }
        EXPECT_EQ(physics().overlapSphere(Vec3(-5, 0.5f, 0), 0.1f), std::vector<GameObject*>{post});
        before = m.bar;
    }
}

// With gravity off, the ball's x depends only on its velocity and the scripted jump: 2 * 1 = 2
// before it, then 100 + 2 * 0.5 = 101.
TEST_F(PhysicsTest, ScriptMovesTeleportDynamicBodiesAndKeepTheirVelocity) {
    GameObject* o = sphere("Ball", Vec3(0, 50, 0), 0.5f, true);
    auto* body = o->getComponent<RigidBody>();
    physics().setGravity(Vec3(0));
    body->setVelocity(Vec3(2, 0, 0));
    seconds(1.0f);
    EXPECT_NEAR(o->transform().position().x, 2.0f, 0.05f);
    o->transform().localPosition = Vec3(100, 50, 0);
    seconds(0.5f);
    EXPECT_NEAR(o->transform().position().x, 101.0f, 0.05f);
    // The jump of about 98 units must not be turned into speed.
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsTest, ChildBodiesMoveOnTheirOwnButFollowTheirParentWhenAScriptMovesIt) {
    physics().setGravity(Vec3(0));
    GameObject* rig = object("Rig", Vec3(0, 0, 0));
    GameObject* sled = box("Sled", Vec3(0, 0, 0), Vec3(1), true, rig);
    // A child of the sled in the hierarchy but with a body of its own, placed 5 units away so the
    // two never touch.
    GameObject* rider = box("Rider", Vec3(0, 0, 5), Vec3(1), true, sled);
    sled->getComponent<RigidBody>()->setVelocity(Vec3(4, 0, 0));
    seconds(1.0f);
    EXPECT_NEAR(sled->transform().position().x, 4.0f, 0.05f);
    // For the rider to stay at world x = 0 while its parent moves to 4, its local x has to be
    // rewritten to about -4.
    EXPECT_NEAR(rider->transform().position().x, 0.0f, 1e-3f);  // not glued to its parent
    // Moving the rig (no body) carries both.
    rig->transform().localPosition = Vec3(0, 0, 100);
    engine.tick(1.0f / 60.0f);
    // The rider's offset of 5 along z is kept on top of the rig's 100, so the move is applied
    // once, not once per ancestor. Only z is compared because the sled is still sliding along x.
    EXPECT_NEAR(rider->transform().position().z, 105.0f, 0.01f);
    EXPECT_NEAR(sled->transform().position().z, 100.0f, 0.01f);
}

}  // namespace
