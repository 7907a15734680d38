// overlapSphere and raycast: inside, on and outside the radius for every shape kind,
// triggers included, compounds counted collider by collider.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/Terrain.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace bh;
using bhtest::PhysicsTest;

namespace {

struct OverlapCase {
    const char* name;
    const char* shape;  // box 2x2x2, sphere r 1, capsule r 0.5 h 3 (y), mesh (a triangle), terrain
    bool trigger;
    Vec3 centre;
    float radius;
    bool expected;
};

class OverlapSphere : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapSphere, CountsAColliderInsideOrOnTheRadiusAndNotOutside) {
    const OverlapCase& c = GetParam();
    GameObject* o = object("Shape", Vec3(0, 0, 0));
    o->transform().localRotation = quatFromEulerDegrees(Vec3(0, 90, 0));  // symmetric shapes: no change
    std::string shape = c.shape;
    Collider* col = nullptr;
    if (shape == "box") {
        auto* b = o->addComponent<BoxCollider>();
        b->size = Vec3(2, 2, 2);
        col = b;
    } else if (shape == "sphere") {
        auto* s = o->addComponent<SphereCollider>();
        s->radius = 1;
        col = s;
    } else if (shape == "capsule") {
        auto* cap = o->addComponent<CapsuleCollider>();
        cap->radius = 0.5f;
        cap->height = 3;
        col = cap;
    } else if (shape == "mesh") {
        o->transform().localRotation = Quat(1, 0, 0, 0);
        auto* m = o->addComponent<MeshCollider>();
        m->vertices = {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(0, 0, 5)};
        m->triangles = {0, 1, 2};
        col = m;
    } else {
        o->transform().localRotation = Quat(1, 0, 0, 0);
        auto* t = o->addComponent<Terrain>();
        t->size = Vec3(20, 0, 20);
        t->roughness = 0;
        t->resolution = 11;
        t->regenerate();
        col = o->getComponent<Collider>();
    }
    col->isTrigger = c.trigger;
    seconds(1.0f / 60.0f);
    std::vector<GameObject*> hits = physics().overlapSphere(c.centre, c.radius);
    EXPECT_EQ(hits.size(), c.expected ? 1u : 0u) << c.name;
    if (c.expected && hits.size() == 1) {
        EXPECT_EQ(hits[0], o);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapSphere,
    ::testing::Values(OverlapCase{"box_inside", "box", false, Vec3(0.5f, 0, 0), 0.1f, true},
                      OverlapCase{"box_on", "box", false, Vec3(3, 0, 0), 2.0f, true},
                      OverlapCase{"box_outside", "box", false, Vec3(3, 0, 0), 1.99f, false},
                      OverlapCase{"box_corner_outside", "box", false, Vec3(2, 2, 0), 1.4f, false},
                      OverlapCase{"box_corner_inside", "box", false, Vec3(2, 2, 0), 1.42f, true},
                      OverlapCase{"trigger_box_on", "box", true, Vec3(0, -4, 0), 3.0f, true},
                      OverlapCase{"trigger_box_outside", "box", true, Vec3(0, -4, 0), 2.9f, false},
                      OverlapCase{"sphere_on", "sphere", false, Vec3(0, 0, 3), 2.0f, true},
                      OverlapCase{"sphere_outside", "sphere", false, Vec3(0, 0, 3), 1.98f, false},
                      OverlapCase{"capsule_end_on", "capsule", false, Vec3(0, 3, 0), 1.5f, true},
                      OverlapCase{"capsule_end_outside", "capsule", false, Vec3(0, 3, 0), 1.45f, false},
                      OverlapCase{"capsule_side_on", "capsule", false, Vec3(2, 0.5f, 0), 1.5f, true},
                      OverlapCase{"capsule_side_outside", "capsule", false, Vec3(2, 0.5f, 0), 1.45f, false},
                      OverlapCase{"mesh_inside", "mesh", false, Vec3(0, 0.5f, 0), 0.6f, true},
                      OverlapCase{"mesh_outside", "mesh", false, Vec3(0, 0.5f, 0), 0.45f, false},
                      OverlapCase{"terrain_inside", "terrain", false, Vec3(1, 0.4f, 2), 0.5f, true},
                      OverlapCase{"terrain_outside", "terrain", false, Vec3(1, 0.6f, 2), 0.5f, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(PhysicsTest, OverlapSphereCountsEveryColliderOfACompoundOnItsOwnObject) {
    // Five cargo boxes on a bed: the check counts colliders tagged "box" near a point.
    GameObject* truck = object("Truck", Vec3(0, 1, 0));
    truck->addComponent<RigidBody>()->setKinematic(true);
    GameObject* bed = box("Bed", Vec3(0, 0, 0), Vec3(3, 0.2f, 4), false, truck);
    bed->setTag("car");
    for (int i = 0; i < 5; ++i) {
        GameObject* b = box("Box" + std::to_string(i), Vec3(-1.2f + 0.6f * i, 1.4f, 0), Vec3(0.5f), true);
        b->setTag("box");
    }
    GameObject* twin = box("Twin", Vec3(0, 1, 1.2f), Vec3(0.4f), false, truck);
    twin->addComponent<SphereCollider>()->radius = 0.3f;  // two colliders on one object: two entries
    seconds(1.0f / 60.0f);
    std::vector<GameObject*> hits = physics().overlapSphere(Vec3(0, 2.4f, 0), 2.0f);
    auto count = [&](const std::string& tag) {
        return std::count_if(hits.begin(), hits.end(), [&](GameObject* o) { return o->tag() == tag; });
    };
    EXPECT_EQ(count("box"), 5);
    EXPECT_EQ(count("car"), 1);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), twin), 2);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestSolidColliderAndSkipsTriggersUnlessAsked) {
    GameObject* wall = box("Wall", Vec3(0, 0, 10), Vec3(4, 4, 1), false);
    GameObject* veil = box("Veil", Vec3(0, 0, 5), Vec3(4, 4, 0.2f), false);
    veil->getComponent<Collider>()->isTrigger = true;
    GameObject* car = object("Car", Vec3(0, 0, 20));
    car->addComponent<RigidBody>()->setKinematic(true);
    GameObject* door = box("Door", Vec3(0, 0, -2), Vec3(2, 2, 0.2f), false, car);
    seconds(1.0f / 60.0f);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.object, wall);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    ASSERT_TRUE(physics().raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 100, hit, true));
    EXPECT_EQ(hit.object, veil);
    // From behind the wall, the compound child is named by its own object.
    ASSERT_TRUE(physics().raycast(Vec3(0, 0, 12), Vec3(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.object, door);
    EXPECT_FALSE(physics().raycast(Vec3(0, 0, 0), Vec3(0, 1, 0), 100, hit));
}

// The broadphase answers as the walk over every collider did: a moving truck with a bed, a
// trigger and a child two levels down, falling boxes, a row of static posts, some of them
// scaled; for every probe, the same colliders in registration order as boxes posed by their
// Transforms give.
TEST_F(PhysicsTest, OverlapSphereFindsWhatEveryColliderWouldInTheSameOrder) {
    GameObject* truck = object("Truck", Vec3(0, 2, 0));
    truck->transform().localRotation = quatFromEulerDegrees(Vec3(0, 30, 0));
    truck->addComponent<RigidBody>()->setMass(800);
    box("Bed", Vec3(0, 0, 0), Vec3(3, 0.4f, 6), false, truck);
    GameObject* cab = object("Cab", Vec3(0, 0.8f, 2.2f), truck);
    box("Seat", Vec3(0.4f, 0.3f, 0), Vec3(0.6f, 0.6f, 0.6f), false, cab);
    GameObject* zone = box("Zone", Vec3(0, 1.5f, -1), Vec3(2.5f, 1.5f, 3), false, truck);
    zone->getComponent<Collider>()->isTrigger = true;
    box("Ground", Vec3(0, -0.5f, 0), Vec3(80, 1, 80), false);
    for (int i = 0; i < 6; ++i) {
        GameObject* post =
            box("Post" + std::to_string(i), Vec3(-12.0f + 5.0f * i, 1.5f, 6), Vec3(0.5f, 3, 0.5f), false);
        post->transform().localScale = Vec3(1.0f + 0.3f * i, 1, 1);
        box("Crate" + std::to_string(i), Vec3(-12.0f + 5.0f * i, 4.0f + i, 5.5f), Vec3(0.8f), true)
            ->setTag("box");
    }
    cab->setTag("box");  // a tagged object without a collider of its own
    engine.scenes().findByName("Seat")->setTag("box");
    // The tagged query gives what the whole one gives of the tag, in the same order.
    auto tagged = [&](Vec3 centre, float radius) {
        std::vector<GameObject*> out;
        for (GameObject* o : physics().overlapSphere(centre, radius))
            if (o->tag() == "box") out.push_back(o);
        return out;
    };
    // Transforms give where every box collider is.
    auto reference = [&](Vec3 centre, float radius) {
        std::vector<GameObject*> out;
        for (BoxCollider* c : engine.scenes().findObjectsOfType<BoxCollider>()) {
            Vec3 scale = glm::abs(c->transform().lossyScale());
            Vec3 local = glm::inverse(c->transform().rotation()) * (centre - c->transform().position());
            Vec3 half = c->size * scale * 0.5f;
            Vec3 d = local - glm::clamp(local, -half, half);
            if (glm::length(d) <= radius + 1e-4f) out.push_back(&c->gameObject());
        }
        return out;
    };
    for (int frame = 0; frame < 90; ++frame) {
        engine.tick(1.0f / 60.0f);
        if (frame % 15 != 14) continue;
        for (Vec3 centre : {Vec3(0, 2, 0), Vec3(1.5f, 3, -2), Vec3(-12, 2, 6), Vec3(3, 3, 5.5f),
                            Vec3(8, 1, 6), Vec3(20, 6, 20)})
            for (float radius : {0.3f, 1.5f, 4.0f}) {
                std::vector<GameObject*> got = physics().overlapSphere(centre, radius),
                                         want = reference(centre, radius);
                // The walk listed colliders in registration order, as findObjectsOfType does here.
                EXPECT_EQ(got, want) << "frame " << frame << " at " << centre.x << "," << centre.y << ","
                                     << centre.z << " r " << radius;
                EXPECT_EQ(physics().overlapSphere(centre, radius, "box"), tagged(centre, radius));
            }
    }
    // Tags set or taken away between steps, another tag asked for in between, and a tagged
    // collider switched off: the tagged query follows each at once.
    Vec3 at(-12, 2, 6);
    auto same = [&](const char* what) {
        for (float radius : {1.5f, 4.0f, 9.0f})
            EXPECT_EQ(physics().overlapSphere(at, radius, "box"), tagged(at, radius))
                << what << " r " << radius;
    };
    same("before");
    engine.scenes().findByName("Post0")->setTag("box");
    same("a post tagged");
    engine.scenes().findByName("Crate0")->setTag("Untagged");
    EXPECT_EQ(physics().overlapSphere(at, 4.0f, "Untagged").empty(), false);
    same("a crate untagged");
    engine.scenes().findByName("Crate1")->getComponent<Collider>()->setEnabled(false);
    same("a crate switched off");
    engine.tick(1.0f / 60.0f);
    same("after the next step");
    EXPECT_EQ(tagged(at, 9.0f).empty(), false);
    // A collider joins an object tagged long before.
    cab->addComponent<BoxCollider>()->size = Vec3(0.5f);
    engine.tick(1.0f / 60.0f);
    Vec3 onCab = cab->transform().position();
    std::vector<GameObject*> nearCab = tagged(onCab, 0.5f);
    EXPECT_EQ(physics().overlapSphere(onCab, 0.5f, "box"), nearCab);
    EXPECT_NE(std::find(nearCab.begin(), nearCab.end(), cab), nearCab.end());
    // A collider that joined this frame is found before any step.
    GameObject* late = box("Late", Vec3(30, 1, 30), Vec3(1), false);
    EXPECT_EQ(physics().overlapSphere(Vec3(30, 1, 30), 0.1f), std::vector<GameObject*>{late});
    GameObject* lateBox = box("LateBox", Vec3(30, 1, 31), Vec3(1), false);
    lateBox->setTag("box");
    EXPECT_EQ(physics().overlapSphere(Vec3(30, 1, 30.5f), 0.6f, "box"), std::vector<GameObject*>{lateBox});
}

}  // namespace
