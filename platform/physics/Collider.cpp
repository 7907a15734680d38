// Colliders: registration with the world and the Bullet shape of each kind.
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Hooks.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/internal/BulletWorld.h"

namespace bh {

// Builds the Bullet shape of each collider kind from its fields and keeps enabled colliders
// registered with the physics world. Shapes are made late: bulletShape() goes through
// ensureShape(), which calls the kind's buildShape() when the shape is marked dirty or is the
// wrong sort for a body. Bad data is logged and yields null, and the collider then has no shape
// until refresh() marks it dirty again.
BH_REGISTER(Collider) {
    c.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness);
}
BH_REGISTER(BoxCollider) {
    c.base<Collider>().field("size", &BoxCollider::size);
}
BH_REGISTER(SphereCollider) {
    c.base<Collider>().field("radius", &SphereCollider::radius);
}
BH_REGISTER(CapsuleCollider) {
    c.base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}
BH_REGISTER(MeshCollider) {
    c.base<Collider>()
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles)
        .field("convex", &MeshCollider::convex);
}
BH_REGISTER(TerrainCollider) {
    c.base<Collider>();
}

Collider::~Collider() {
    // onDisable() clears world_, so this acts for a collider destroyed while still registered. The
    // derived part is already gone here: the removal must not call kind() or buildShape().
    if (world_) world_->impl().removeCollider(*this, true);
}

void Collider::onEnable() {
    world_ = services().physics;
    if (world_) world_->impl().addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->impl().removeCollider(*this, false);
    // Cleared after the removal, so that the destructor does not remove the collider a second
    // time.
    world_ = nullptr;
}

void Collider::refresh() {
    // Set even without a world, so that a change made while disabled still reaches the next
    // ensureShape().
    shapeDirty_ = true;
    if (world_) world_->impl().refreshCollider(*this);
}

btCollisionShape* Collider::bulletShape() {
    // Asks for the sort last built, so a query does not turn a body's hull back into a static
    // mesh.
    ensureShape(shapeForBody_);
    return shape_.get();
}

bool Collider::ensureShape(bool forBody) {
    // A mesh that is not `convex`, built as static triangles, must be rebuilt as a hull when it
    // joins a body. A box is the same in both cases and is kept.
    bool kindChanged = shape_ && forBody != shapeForBody_ && shapeDependsOnBody();
    if (shape_ && !shapeDirty_ && !kindChanged) return true;
    if (!shape_ && !shapeDirty_) return false;  // the data made no shape; refresh() retries
    Vec3 scale = glm::abs(transform().lossyScale());
    shapeOffset_ = Vec3(0.0f);
    // Built from inside the physics step: a shape whose data fails (a terrain whose heights
    // could not be made) is reported once and leaves the collider without a shape, as bad data
    // does, instead of ending the step; refresh() tries again.
    shape_.reset();
    // If the build throws, the assignment is never reached and shape_ stays null.
    guardHook(*this, "buildShape", [&] { shape_ = buildShape(scale, forBody); });
    shapeForBody_ = forBody;
    // Cleared after a failure too: null and not dirty means "tried, no shape", so the fault is not
    // logged again at every call.
    shapeDirty_ = false;
    return shape_ != nullptr;
}

namespace {
std::string where(const Component& c) {
    return c.classInfo().name + " on '" + c.gameObject().path() + "'";
}
float largest(Vec3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(Vec3 scale, bool) {
    // Bullet takes half extents: size (2, 1, 4) at scale (1, 2, 1) gives (1, 1, 2).
    Vec3 half = glm::abs(size * scale) * 0.5f;
    if (half.x <= 0 || half.y <= 0 || half.z <= 0) {
        logError(where(*this) + ": field 'size' must be positive in every axis");
        return nullptr;
    }
    // A half height of 0.05 gets a margin of 0.025; from 0.08 up the margin is 0.04.
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // Thin boxes (a flat bed, a floor) keep a margin below their half thickness.
    shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return shape;
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(Vec3 scale, bool) {
    // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    float r = std::fabs(radius) * largest(scale);
    if (r <= 0) {
        logError(where(*this) + ": field 'radius' must be positive");
        return nullptr;
    }
    return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(Vec3 scale, bool) {
    // Checked first, because direction is used as an index into scale below.
    if (direction < 0 || direction > 2) {
        logError(where(*this) + ": field 'direction' must be 0 (x), 1 (y) or 2 (z)");
        return nullptr;
    }
    // a is the long axis, b and c the two across it: direction 2 gives 2, 0, 1.
    int a = direction, b = (direction + 1) % 3, c = (direction + 2) % 3;
    float r = std::fabs(radius) * std::max(scale[b], scale[c]);
    float h = std::fabs(height) * scale[a];
    if (r <= 0) {
        logError(where(*this) + ": field 'radius' must be positive");
        return nullptr;
    }
    // Bullet's height leaves out the round ends: height 2 with radius 0.5 gives 1. A height below
    // the diameter gives 0, a plain sphere.
    float cylinder = std::max(0.0f, h - 2 * r);
    if (direction == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(Vec3 scale, bool forBody) {
    if (vertices.size() < 3) {
        logError(where(*this) + ": field 'vertices' needs at least 3 points");
        return nullptr;
    }
    // The hull needs no triangles, so that field is not checked on this path. Hollows in the mesh
    // are filled.
    if (convex || forBody) {
        auto hull = std::make_unique<btConvexHullShape>();
        // `false` puts off the bounds update for each point; recalcLocalAabb() then does it once
        // for the whole hull.
        for (const Vec3& v : vertices) hull->addPoint(toBt(v * scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        return hull;
    }
    if (triangles.empty() || triangles.size() % 3 != 0) {
        logError(where(*this) + ": field 'triangles' must list three vertex indices per triangle");
        return nullptr;
    }
    // The Bullet shape only points to this mesh, so the collider must own it while the shape is in
    // use. ensureShape() drops the old shape before the build, so replacing the mesh here leaves
    // no shape pointing at the old one.
    mesh_ = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i < triangles.size(); i += 3) {
        int32_t t[3] = {triangles[i], triangles[i + 1], triangles[i + 2]};
        // One bad index refuses the whole mesh: with 4 vertices, 0 to 3 pass and 4 does not.
        for (int32_t k : t)
            if (k < 0 || static_cast<size_t>(k) >= vertices.size()) {
                logError(where(*this) + ": field 'triangles': index " + std::to_string(k) + " has no vertex");
                mesh_.reset();
                return nullptr;
            }
        mesh_->addTriangle(toBt(vertices[static_cast<size_t>(t[0])] * scale),
                           toBt(vertices[static_cast<size_t>(t[1])] * scale),
                           toBt(vertices[static_cast<size_t>(t[2])] * scale));
    }
    // The constructor builds the search tree from the triangles, so the mesh must be complete by
    // now.
    return std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
}

std::unique_ptr<btCollisionShape> TerrainCollider::buildShape(Vec3 scale, bool forBody) {
    Terrain* terrain = gameObject().getComponent<Terrain>();
    if (!terrain) {
        logError(where(*this) + ": needs a Terrain component on the same object");
        return nullptr;
    }
    // Only reported; the shape is still built.
    if (forBody) logError(where(*this) + ": a heightfield cannot move; keep the terrain out of bodies");
    // Bullet reads the heights in place, without a copy: the array must stay where it is as long
    // as the shape lives.
    const std::vector<float>& h = terrain->heights();
    int32_t n = terrain->samples();
    // The range also sets the shape's origin: heights from 10 to 30 put it at 20, which
    // shapeOffset_ makes up for below.
    float lo = terrain->minHeight(), hi = terrain->maxHeight();
    auto shape =
        std::make_unique<btHeightfieldTerrainShape>(n, n, h.data(), 1.0f, lo, hi, 1, PHY_FLOAT, false);
    Vec2 step = terrain->spacing();
    // Samples lie one unit apart before scaling: a spacing of 2 at scale 1.5 puts them 3 apart.
    // Heights take only the object's scale.
    shape->setLocalScaling(btVector3(step.x * scale.x, scale.y, step.y * scale.z));
    shape->buildAccelerator();
    // Bullet centres the field on its height range.
    shapeOffset_ = Vec3(0.0f, (lo + hi) * 0.5f * scale.y, 0.0f);
    return shape;
}

}  // namespace bh
