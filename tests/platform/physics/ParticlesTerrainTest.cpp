// Particle systems (emission, motion, hits) and terrain generation (seeded, road, shared mesh).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/ParticleSystem.h"
#include "platform/physics/Terrain.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace bh;
using bhtest::ContactProbe;
using bhtest::PhysicsTest;

namespace {

// Runs particle systems and terrains inside the physics scene and checks them against each other
// and against ray casts. Particles are made from a seed, fall onto colliders and tell the object
// they hit; terrains are generated from a seed, with a road laid through them. Both kinds of test
// compare equal seeds with a different one.
class ParticlesTest : public PhysicsTest {
protected:
    ParticleSystem* fountain(const std::string& name, Vec3 at) {
        GameObject* o = object(name, at);
        auto* ps = o->addComponent<ParticleSystem>();
        // With no steady rate and no looping, the burst is the only source, so the count is
        // exactly 40. Tests that want a stream change these fields before the first step.
        ps->emissionRate = 0;
        ps->burstCount = 40;
        ps->looping = false;
        ps->duration = 1;
        ps->speed = 3;
        ps->spread = 30;
        ps->lifetime = 3;
        return ps;
    }
};

TEST_F(ParticlesTest, BurstFallsOntoTheGroundAndTheGroundHearsOncePerStep) {
    GameObject* floor = box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false);
    auto* probe = floor->addComponent<ContactProbe>();
    ParticleSystem* ps = fountain("Confetti", Vec3(0, 2, 0));
    seconds(1.0f / 60.0f);
    EXPECT_EQ(ps->particleCount(), 40);
    seconds(2.0f);
    ASSERT_FALSE(probe->particles.empty());
    EXPECT_EQ(probe->particles[0], "Confetti");
    // Every particle lies on the floor, none below it.
    int resting = 0;
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.position.y, -0.02f);
        resting += p.resting ? 1 : 0;
    }
    EXPECT_GT(resting, 30);
    // Far fewer notices than hits: one per object per step.
    EXPECT_LT(probe->particles.size(), 60u);
    seconds(1.5f);
    // About 3.5 s have passed in all, more than the lifetime of 3 s.
    EXPECT_EQ(ps->particleCount(), 0);  // lifetime over
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticlesAndStopEndsEmission) {
    ParticleSystem* a = fountain("A", Vec3(0, 10, 0));
    ParticleSystem* b = fountain("B", Vec3(0, 10, 0));
    ParticleSystem* c = fountain("C", Vec3(0, 10, 0));
    // The seed is c's only difference in settings, so the three lists grow alike and can be
    // compared index by index.
    c->seed = 99;
    for (ParticleSystem* ps : {a, b, c}) {
        ps->emissionRate = 30;
        ps->looping = true;
        ps->collide = false;
    }
    seconds(0.5f);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    bool same = true, differs = false;
    for (size_t i = 0; i < a->particles().size(); ++i) {
        same = same && a->particles()[i].position == b->particles()[i].position;
        differs = differs || a->particles()[i].position != c->particles()[i].position;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
    a->stop();
    int before = a->particleCount();
    seconds(0.5f);
    EXPECT_LE(a->particleCount(), before);
    // The untouched twin serves as a control: it goes on emitting while a doesn't, and nothing has
    // reached its 3 s lifetime yet.
    EXPECT_GT(b->particleCount(), before);
    Vec4 start = a->colorOf(Particle{});
    EXPECT_EQ(start, a->color);
}

// 81 samples over 100 m give cells of 1.25 m. The fields must all be set before regenerate, which
// builds the heights from them.
Terrain* makeTerrain(GameObject* o, int32_t seed) {
    auto* t = o->addComponent<Terrain>();
    t->seed = seed;
    t->size = Vec3(100, 4, 100);
    t->resolution = 81;
    t->roughness = 0.4f;
    t->bumpHeight = 0.06f;
    t->roadWidth = 8;
    t->road = {Vec3(0, 1, -50), Vec3(10, 1, 0), Vec3(0, 1, 50)};
    t->regenerate();
    return t;
}

TEST_F(PhysicsTest, TerrainIsTheSameForTheSameSeedAndItsRoadIsFlatterThanTheGround) {
    Terrain* a = makeTerrain(object("A", Vec3(0)), 5);
    Terrain* b = makeTerrain(object("B", Vec3(0)), 5);
    Terrain* c = makeTerrain(object("C", Vec3(0)), 6);
    EXPECT_EQ(a->heights(), b->heights());
    EXPECT_NE(a->heights(), c->heights());
    // On the road: within the bumps of its height. Beside it: rough.
    float roadDev = 0, groundRough = 0;
    for (int i = 0; i < 50; ++i) {
        float z = -45.0f + i * 1.8f;
        // Follows the road's two straight pieces, from x = 0 at z = -50 to 10 at z = 0 and back.
        // At z = -25 this gives 10 * 25 / 50 = 5.
        float x = z < 0 ? 10.0f * (z + 50.0f) / 50.0f : 10.0f * (50.0f - z) / 50.0f;
        roadDev = std::max(roadDev, std::fabs(a->heightAt(x, z) - 1.0f));
        // 25 m to the side is well clear of a road 8 m wide. The two heights are taken one cell
        // apart, so their difference is the step between neighbouring samples.
        float gx = x + 25.0f;
        groundRough += std::fabs(a->heightAt(gx, z) - a->heightAt(gx + 1.25f, z));
    }
    // The road runs at height 1 and may differ by the bump height of 0.06, plus a millimetre for
    // rounding.
    EXPECT_LE(roadDev, 0.061f);
    EXPECT_GT(groundRough / 50.0f, 0.08f);
    // The mesh has a vertex per sample and two triangles per cell, marked road or not.
    const TerrainMesh& mesh = a->mesh();
    EXPECT_EQ(mesh.positions.size(), 81u * 81u);
    // 80 by 80 cells, two triangles each, three indices per triangle.
    EXPECT_EQ(mesh.indices.size(), 80u * 80u * 6u);
    EXPECT_GT(a->roadWeightAt(10, 0), 0.99f);
    EXPECT_LT(a->roadWeightAt(40, 0), 0.01f);
}

TEST_F(PhysicsTest, TerrainMeshHeightsAreWhereTheHeightfieldIs) {
    GameObject* o = object("Ground", Vec3(5, -2, 3));
    Terrain* t = makeTerrain(o, 11);
    seconds(1.0f / 60.0f);
    // The first three points fall inside cells, so the mesh and heightAt must also agree on how
    // they interpolate between samples; the last is on the road.
    for (Vec3 local : {Vec3(0.3f, 0, 0.7f), Vec3(-20.1f, 0, 13.3f), Vec3(31, 0, -42.2f), Vec3(10, 0, 0)}) {
        RaycastHit hit;
        // Shifts the local point by the ground's position: (0.3, 0.7) is cast from (5.3, 20, 3.7).
        Vec3 from = Vec3(5, 20, 3) + Vec3(local.x, 0, local.z);
        ASSERT_TRUE(physics().raycast(from, Vec3(0, -1, 0), 50, hit));
        EXPECT_EQ(hit.object, o);
        EXPECT_NEAR(hit.point.y, -2.0f + t->heightAt(local.x, local.z), 2e-3f) << local.x << "," << local.z;
    }
}

}  // namespace
