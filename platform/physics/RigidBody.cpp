// RigidBody: the component's fields and their Bullet counterparts.
#include "platform/physics/RigidBody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/physics/internal/BulletWorld.h"

namespace bh {

// Keeps a body's settings in plain fields and mirrors them into the Bullet body while there is
// one, so values set earlier are not lost. The apply helpers dereference body_ unchecked, so their
// callers test it first. Enabling takes the world from the services and hands it this component;
// disabling takes the component out and drops the pointer. Velocity is read from Bullet while the
// body exists, from the fields otherwise.
BH_REGISTER(RigidBody) {
    c.property("mass", &RigidBody::mass, &RigidBody::setMass)
        .property("drag", &RigidBody::drag, &RigidBody::setDrag)
        .property("angularDrag", &RigidBody::angularDrag, &RigidBody::setAngularDrag)
        .property("useGravity", &RigidBody::useGravity, &RigidBody::setUseGravity)
        .property("isKinematic", &RigidBody::isKinematic, &RigidBody::setKinematic)
        .property("velocity", &RigidBody::velocity, &RigidBody::setVelocity)
        .property("angularVelocity", &RigidBody::angularVelocity, &RigidBody::setAngularVelocity)
        .property("freezePosition", &RigidBody::freezePosition, &RigidBody::setFreezePosition)
        .property("freezeRotation", &RigidBody::freezeRotation, &RigidBody::setFreezeRotation)
        .field("centerOfMass", &RigidBody::centerOfMass)
        .readOnly("isSleeping", &RigidBody::isSleeping)
        .op("wakeUp", &RigidBody::wakeUp)
        .op("sleep", &RigidBody::sleep)
        .onePerObject();
}

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    // world_ is null after onDisable, so this runs only for a component destroyed while still
    // enabled.
    if (world_) world_->impl().removeBody(*this, true);
}

void RigidBody::onEnable() {
    world_ = services().physics;
    if (world_) world_->impl().addBody(*this);
}

void RigidBody::onDisable() {
    if (world_) world_->impl().removeBody(*this, false);
    world_ = nullptr;
}

void RigidBody::setMass(float kilograms) {
    // The negated comparison makes NaN fail too; the old mass then stays.
    if (!(kilograms > 0.0f) || !std::isfinite(kilograms)) {
        logError("RigidBody on '" + gameObject().path() + "': mass must be a positive number");
        return;
    }
    mass_ = kilograms;
    if (body_ && body_->getCollisionShape()) applyMassProps();
}

void RigidBody::setDrag(float drag) {
    drag_ = std::max(0.0f, drag);
    if (body_) applyDamping();
}

void RigidBody::setAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    if (body_) applyDamping();
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    if (!body_) return;
    int flags = body_->getFlags();
    if (on) {
        body_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(world_ ? world_->impl().world.getGravity() : btVector3(0, -9.81f, 0));
    } else {
        // Without the flag, the next setGravity on Bullet's world would give this body gravity
        // again.
        body_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    body_->activate(true);
}

void RigidBody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    velocity_ = angularVelocity_ = Vec3(0.0f);
    if (!body_) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    if (world_ && inWorld_) world_->impl().rebuildBody(*this);
}

Vec3 RigidBody::velocity() const {
    return body_ ? toVec(body_->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    velocity_ = v;
    if (!body_) return;
    // Frozen axes have factor 0: with x frozen, (3, 0, 4) becomes (0, 0, 4). An equal result
    // returns early, so repeating a velocity does not wake a sleeping body.
    btVector3 bv = toBt(v) * body_->getLinearFactor();
    if (bv == body_->getLinearVelocity()) return;
    body_->setLinearVelocity(bv);
    if (!bv.fuzzyZero()) body_->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return body_ ? toVec(body_->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (!body_) return;
    btVector3 bw = toBt(w) * body_->getAngularFactor();
    if (bw == body_->getAngularVelocity()) return;
    body_->setAngularVelocity(bw);
    if (!bw.fuzzyZero()) body_->activate(true);
}

void RigidBody::setFreezePosition(Vec3 axes) {
    // A non-zero component becomes exactly 1 because applyFactors subtracts it from 1: (0, -2,
    // 0.5) is stored as (0, 1, 1) and gives the factor (1, 0, 0).
    freezePosition_ = Vec3(axes.x != 0 ? 1.0f : 0.0f, axes.y != 0 ? 1.0f : 0.0f, axes.z != 0 ? 1.0f : 0.0f);
    if (body_) applyFactors();
}

void RigidBody::setFreezeRotation(Vec3 axes) {
    freezeRotation_ = Vec3(axes.x != 0 ? 1.0f : 0.0f, axes.y != 0 ? 1.0f : 0.0f, axes.z != 0 ? 1.0f : 0.0f);
    if (body_) applyFactors();
}

bool RigidBody::isSleeping() const {
    return body_ && inWorld_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
    if (body_) body_->activate(true);
}

void RigidBody::sleep() {
    if (!body_) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::teleport(Vec3 position, Quat rotation) {
    // teleportBody is passed no pose, so the Transform has to hold the new one first.
    transform().setPositionAndRotation(position, rotation);
    if (world_ && inWorld_) world_->impl().teleportBody(*this);
}

void RigidBody::applyMassProps() {
    if (kinematic_) {
        body_->setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // Bullet takes zero inertia as no turning at all, so a body without shape needs some
        // value: 2 kg gives 0.2 on each axis.
        if (!solid_.empty())
            body_->getCollisionShape()->calculateLocalInertia(mass_, inertia);
        else
            inertia = btVector3(1, 1, 1) * (mass_ * 0.1f);  // a small ball, for a body without shape
        body_->setMassProps(mass_, inertia);
    }
    // setMassProps changes only the local inertia; the world-space tensor has to be recomputed
    // from it.
    body_->updateInertiaTensor();
}

void RigidBody::applyFactors() {
    btVector3 lin(1 - freezePosition_.x, 1 - freezePosition_.y, 1 - freezePosition_.z);
    btVector3 ang(1 - freezeRotation_.x, 1 - freezeRotation_.y, 1 - freezeRotation_.z);
    body_->setLinearFactor(lin);
    body_->setAngularFactor(ang);
    // Bullet applies the factors to forces and impulses, not to velocity already there, so motion
    // along a newly frozen axis is removed here.
    body_->setLinearVelocity(body_->getLinearVelocity() * lin);
    body_->setAngularVelocity(body_->getAngularVelocity() * ang);
}

// Bullet scales velocity by (1 - damping)^dt, which here comes to exp(-drag * dt): drag 2 becomes
// damping 0.865, and half a second leaves 37% of the speed.
void RigidBody::applyDamping() {
    // Drag is a rate per second; Bullet wants the fraction lost per second.
    body_->setDamping(1.0f - fmath::exp(-drag_), 1.0f - fmath::exp(-angularDrag_));
}

}  // namespace bh
