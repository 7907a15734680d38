// Colliders: the shapes of bodies and of static scenery, solid or trigger.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleMesh;

namespace bh {

class RigidBody;
class Terrain;

// An object's local pose as the physics world last saw it.
struct LocalPose {
    const GameObject* object;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// A collider joins the nearest RigidBody on its object or above it; with none it is static
// scenery that follows its Transform. A trigger reports entries and stops nothing. Every
// collider keeps its own object, so notices and queries name that object (tag and name).
// Shapes are built from the fields and the object's world scale when the collider joins the
// world; after changing fields (or the scale) at run time, call refresh().
class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Terrain };
    ~Collider() override;
    virtual Kind kind() const = 0;

    bool isTrigger = false;
    Vec3 center{0.0f};      // offset of the shape in the object's local space
    float friction = 0.6f;  // Bullet multiplies the two sides' values
    float bounciness = 0.0f;

    // The body the collider belongs to after the last sync; null for static scenery.
    RigidBody* attachedRigidbody() const { return body_; }
    void refresh();

    void onEnable() override;
    void onDisable() override;

    // The Bullet shape (built on demand); null when the data make none. Platform code only.
    btCollisionShape* bulletShape();
    // The shape sits this far from the collider's frame (heightfields are centred on their
    // height range), in world units along the object's axes.
    Vec3 shapeOffset() const { return shapeOffset_; }

protected:
    Collider() = default;
    // Builds the shape for the given world scale. `forBody` is set when the collider is part
    // of a dynamic or kinematic body (concave shapes cannot be). Null after logging a fault.
    virtual std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forBody) = 0;
    // True when the shape differs between static scenery and a body.
    virtual bool shapeDependsOnBody() const { return false; }
    Vec3 shapeOffset_{0.0f};

private:
    friend struct PhysicsWorld::Impl;
    friend class PhysicsWorld;
    bool ensureShape(bool forBody);

    PhysicsWorld* world_ = nullptr;
    RigidBody* body_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    bool shapeForBody_ = false;
    bool shapeDirty_ = true;
    std::unique_ptr<btCollisionObject> object_;  // own Bullet object: static scenery or a trigger
    bool inWorld_ = false;
    PhysicsLink link_;
    bool resolved_ = false;  // joined a body (or became static) at the last sync
    // The objects from this one up to its body's (or the root), as they were then: while
    // nothing was added or removed, only a new parent somewhere can change the owner.
    std::vector<const GameObject*> chain_;
    // The local poses along chain_ when this collider's pose was last worked out: while they
    // hold, the pose does (a cheap check each step instead of composing the chain again).
    std::vector<LocalPose> seenLocals_;
    uint64_t order_ = 0;  // registration order: queries list colliders in it
    // Static scenery: the world pose last given to Bullet, and the world scale then.
    Vec3 seenPosition_{0.0f};
    Quat seenRotation_{1, 0, 0, 0};
    Vec3 seenScale_{1.0f};
    // Part of a body: the pose relative to the body's object (from local transforms only),
    // and the shape's frame in the body object's frame, in world units.
    Vec3 relPosition_{0.0f};
    Quat relRotation_{1, 0, 0, 0};
    Vec3 framePosition_{0.0f};
    Quat frameRotation_{1, 0, 0, 0};
    Vec3 frameScale_{1.0f};  // the object's world scale (absolute) when the body was built
};

class BoxCollider : public Collider {
public:
    Kind kind() const override { return Kind::Box; }
    Vec3 size{1.0f};

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forBody) override;
};

class SphereCollider : public Collider {
public:
    Kind kind() const override { return Kind::Sphere; }
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forBody) override;
};

// A cylinder with round ends; `height` includes both ends.
class CapsuleCollider : public Collider {
public:
    Kind kind() const override { return Kind::Capsule; }
    float radius = 0.5f;
    float height = 2.0f;
    int32_t direction = 1;  // the long axis: 0 x, 1 y, 2 z

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forBody) override;
};

// Vertices and triangles (three indices each). Static scenery keeps the triangles; a body,
// or `convex` set, uses the convex hull of the vertices.
class MeshCollider : public Collider {
public:
    Kind kind() const override { return Kind::Mesh; }
    MeshCollider();
    ~MeshCollider() override;
    std::vector<Vec3> vertices;
    std::vector<int32_t> triangles;
    bool convex = false;

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forBody) override;
    bool shapeDependsOnBody() const override { return !convex; }

private:
    std::unique_ptr<btTriangleMesh> mesh_;
};

// The heightfield of the Terrain component on the same object.
class TerrainCollider : public Collider {
public:
    Kind kind() const override { return Kind::Terrain; }

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forBody) override;
};

}  // namespace bh
