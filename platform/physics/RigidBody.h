// RigidBody: a scene object simulated by the physics world, with its colliders as one body.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

class btRigidBody;
class btCompoundShape;

namespace bh {

class Collider;

// Colliders on this object and on descendants without a nearer RigidBody form the body's
// shape. A dynamic body writes its pose to the Transform after every physics step; setting
// the Transform from a script moves (teleports) the body before the next step, keeping its
// velocity. A kinematic body follows its Transform and is moved by nothing else.
// An object holds at most one RigidBody.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    // Local offset of the centre of mass from the object's origin; read when the body is built.
    Vec3 centerOfMass{0.0f};

    float mass() const { return mass_; }
    void setMass(float kilograms);
    // Linear and angular damping per second (0 = none).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);

    // Kinematic: out of the simulation, follows its Transform, pushes dynamic bodies.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    // World-space velocity in m/s and angular velocity in rad/s. Setting a different value
    // wakes the body.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    // Constraints: each world axis whose component is non-zero is frozen (no motion along
    // it, or no rotation about it). (1,1,1) for both freezes the body completely.
    Vec3 freezePosition() const { return freezePosition_; }
    void setFreezePosition(Vec3 axes);
    Vec3 freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(Vec3 axes);

    // A body at rest falls asleep after a while and wakes when touched, moved or pushed.
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    // Moves the object and the body at once (world pose), keeping the velocity.
    void teleport(Vec3 position, Quat rotation);

    // The colliders that make up the body's shape (triggers included), after the last sync.
    const std::vector<Collider*>& colliders() const { return attached_; }

    // Bullet's body while the component is active; null otherwise. Platform code only.
    btRigidBody* bulletBody() const { return body_.get(); }

    void onEnable() override;
    void onDisable() override;

private:
    friend struct PhysicsWorld::Impl;
    friend class PhysicsWorld;
    void applyMassProps();
    void applyFactors();
    void applyDamping();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    Vec3 freezePosition_{0.0f};
    Vec3 freezeRotation_{0.0f};
    Vec3 velocity_{0.0f};  // while there is no Bullet body
    Vec3 angularVelocity_{0.0f};

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> attached_;  // every collider of the body, in registration order
    std::vector<Collider*> solid_;     // the compound's children, by child index
    Collider* single_ = nullptr;       // the body's shape is this collider's own shape
    bool inWorld_ = false;
    bool awake_ = false;  // active when the last step began
    bool shapeDirty_ = true;
    int depth_ = 0;  // of the object in the hierarchy: parents write their pose first

    // The pose this body last wrote to (or read from) its Transform: a change means a script
    // moved the object.
    Vec3 seenLocalPosition_{0.0f};
    Quat seenLocalRotation_{1, 0, 0, 0};
    Vec3 seenParentPosition_{0.0f};
    Quat seenParentRotation_{1, 0, 0, 0};
    bool seenValid_ = false;
    Vec3 comUsed_{0.0f};            // the centre of mass the Bullet body was built with
    Vec3 scaleUsed_{1.0f};          // the object's world scale then (signed), for its colliders' frames
    Vec3 kinematicPosition_{0.0f};  // the pose a kinematic body was last given
    Quat kinematicRotation_{1, 0, 0, 0};
    PhysicsLink link_;
};

}  // namespace bh
