// The physics world: registration of bodies and colliders, keeping Bullet in step with the
// scene before each step and writing the results back after it.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Hooks.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ParticleSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/StepAction.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/internal/BulletWorld.h"

namespace bh {

// Starts from the object's own local pose and folds in one parent at a time, stopping below the
// ancestor; with a null ancestor it goes to the root and gives a world pose. The ancestor's own
// scale is left out, so callers apply it themselves. For a child at x = 1 under an unrotated
// parent at x = 5 with scale 2, the position becomes 5 + 2 * 1 = 7.
void relativePose(const GameObject& object, const GameObject* ancestor, Vec3& position, Quat& rotation,
                  Vec3& scale) {
    const Transform& t = object.transform();
    position = t.localPosition;
    rotation = t.localRotation;
    scale = t.localScale;
    for (const GameObject* p = object.parent(); p && p != ancestor; p = p->parent()) {
        const Transform& pt = p->transform();
        position = pt.localPosition + pt.localRotation * (pt.localScale * position);
        rotation = pt.localRotation * rotation;
        scale = pt.localScale * scale;
    }
}

namespace {

// Erases in place, so the others keep their order; a pointer that is not in the list is ignored.
template <class T>
void eraseOne(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// A mirrored object has a negative scale; its size and offsets are worked out from the absolute
// value.
Vec3 worldScale(const GameObject& o) {
    return glm::abs(o.transform().lossyScale());
}

}  // namespace

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(SceneManager& scenes) : impl_(std::make_unique<Impl>(scenes)) {}
PhysicsWorld::~PhysicsWorld() = default;

// The order matters. Transforms and structure go to Bullet first, then step actions run on a world
// in step with the scene, and the results are in the Transforms before particles and contacts are
// handled.
void PhysicsWorld::step(float seconds) {
    Impl& w = *impl_;
    w.sync();
    for (StepAction* a : w.actions) a->beforeStep(seconds);
    // Noted before the step, so that a body falling asleep during it still has its last pose
    // written back.
    for (RigidBody* b : w.bodies) b->awake_ = b->inWorld_ && b->body_->isActive();
    // With zero substeps Bullet advances exactly once by the given time and does no interpolation,
    // so each call is one whole fixed step.
    w.world.stepSimulation(seconds, 0, seconds);
    ++w.steps;
    w.writeBack();
    // Particles are components: a fault of one is reported against it and the step goes on.
    for (ParticleSystem* p : w.particles) guardHook(*p, "simulate", [&] { p->simulate(seconds, *this); });
    w.collectContacts();
}

void PhysicsWorld::sync() {
    impl_->sync();
}

Vec3 PhysicsWorld::gravity() const {
    return toVec(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->world.setGravity(toBt(g));
    // Bullet hands a new world gravity to active bodies alone. Each body that uses gravity is
    // therefore given it here and woken, or a sleeping one would go on hanging under the old
    // value.
    for (RigidBody* b : impl_->bodies)
        if (b->useGravity_ && b->body_) {
            b->body_->setGravity(toBt(g));
            b->body_->activate(true);
        }
}

const std::vector<Terrain*>& PhysicsWorld::terrains() const {
    return impl_->terrains;
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}
size_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

// ---- Impl: lifetime and registration ----

PhysicsWorld::Impl::Impl(SceneManager& s) : scenes(s) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Sleeping and static objects keep their bounds; moved ones are updated by hand.
    world.setForceUpdateAllAabbs(false);
}

// Copies of the lists are walked because removal erases from the originals. Colliders go before
// bodies: a collider's removal still reaches into the body it is attached to.
PhysicsWorld::Impl::~Impl() {
    // Components that outlive the world let go of it; their Bullet objects leave it first.
    for (StepAction* a : std::vector<StepAction*>(actions)) a->worldClosing();
    for (ParticleSystem* p : std::vector<ParticleSystem*>(particles)) p->onDisable();
    for (Terrain* t : std::vector<Terrain*>(terrains)) t->onDisable();
    for (Collider* c : std::vector<Collider*>(colliders)) {
        removeCollider(*c, true);
        c->world_ = nullptr;
    }
    for (RigidBody* b : std::vector<RigidBody*>(bodies)) {
        removeBody(*b, true);
        b->world_ = nullptr;
    }
}

// Adding twice does nothing. The Bullet body is made here without a shape and stays out of the
// Bullet world; the dirty flags make the next resolveOwners build its shape and insert it through
// rebuildBody.
void PhysicsWorld::Impl::addBody(RigidBody& b) {
    if (std::find(bodies.begin(), bodies.end(), &b) != bodies.end()) return;
    bodies.push_back(&b);
    // One entry per object: a second body on the same object takes the entry over, which is why
    // removeBody checks whose entry it is before erasing it.
    bodyAt[&b.gameObject()] = &b;
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, nullptr);
    b.body_ = std::make_unique<btRigidBody>(info);
    b.link_ = PhysicsLink{&b, nullptr};
    b.body_->setUserPointer(&b.link_);
    b.body_->setLinearVelocity(toBt(b.velocity_));
    b.body_->setAngularVelocity(toBt(b.angularVelocity_));
    b.applyFactors();
    b.applyDamping();
    b.shapeDirty_ = true;
    b.inWorld_ = false;
    b.seenValid_ = false;
    structureDirty = true;
}

// Takes the body out of the Bullet world but keeps the btRigidBody itself, so it can be changed
// and inserted again.
void PhysicsWorld::Impl::removeBulletBody(RigidBody& b) {
    if (!b.inWorld_) return;
    world.removeRigidBody(b.body_.get());
    b.inWorld_ = false;
}

void PhysicsWorld::Impl::removeBody(RigidBody& b, bool teardown) {
    auto it = std::find(bodies.begin(), bodies.end(), &b);
    if (it == bodies.end()) return;
    for (StepAction* a : actions) a->bodyRemoved(b);
    // Must come before the removal: neighbours are found through contact manifolds, which go when
    // the body leaves. Without the wake, things asleep on top of it would stay in the air.
    if (b.inWorld_ && !teardown) wakeTouching(b.body_.get());
    removeBulletBody(b);
    // The colliders outlive their body. They lose their trigger objects and become unresolved, so
    // the next resolveOwners hands them to a body further up or makes them static scenery.
    for (Collider* c : std::vector<Collider*>(b.attached_)) {
        if (c->object_) {
            if (c->inWorld_) world.removeCollisionObject(c->object_.get());
            c->object_.reset();
            c->inWorld_ = false;
        }
        c->body_ = nullptr;
        c->resolved_ = false;
    }
    b.attached_.clear();
    b.solid_.clear();
    b.single_ = nullptr;
    b.body_->setCollisionShape(nullptr);
    b.compound_.reset();
    // A body taken out of the scene comes back at rest.
    b.velocity_ = b.angularVelocity_ = Vec3(0.0f);
    b.body_.reset();
    bodies.erase(it);
    // writeBack walks this list, so the pointer may not stay in it until the next sort.
    eraseOne(writeOrder, &b);
    auto at = bodyAt.find(&b.gameObject());
    if (at != bodyAt.end() && at->second == &b) bodyAt.erase(at);
    structureDirty = true;
}

// The collider gets no Bullet object yet; being unresolved, it is given an owner by the next
// resolveOwners.
void PhysicsWorld::Impl::addCollider(Collider& c) {
    if (std::find(colliders.begin(), colliders.end(), &c) != colliders.end()) return;
    colliders.push_back(&c);
    c.order_ = nextColliderOrder++;
    c.resolved_ = false;
    c.body_ = nullptr;
    structureDirty = true;
}

void PhysicsWorld::Impl::removeCollider(Collider& c, bool teardown) {
    auto it = std::find(colliders.begin(), colliders.end(), &c);
    if (it == colliders.end()) return;
    if (teardown) {
        // No object may be touched: just make sure Bullet no longer refers to this shape.
        if (c.object_ && c.inWorld_) world.removeCollisionObject(c.object_.get());
        c.object_.reset();
        c.inWorld_ = false;
        // The body's shape refers to this collider's shape, so the body leaves Bullet and drops
        // its shape altogether. It is marked dirty rather than rebuilt, since a rebuild would read
        // Transforms.
        if (RigidBody* b = c.body_) {
            eraseOne(b->attached_, &c);
            if (std::find(b->solid_.begin(), b->solid_.end(), &c) != b->solid_.end()) {
                removeBulletBody(*b);
                b->body_->setCollisionShape(nullptr);
                b->compound_.reset();
                b->solid_.clear();
                b->single_ = nullptr;
                b->shapeDirty_ = true;
            }
        }
        c.body_ = nullptr;
    } else {
        detachCollider(c);
    }
    colliders.erase(it);
    structureDirty = true;
}

// Detaching drops what was built from the old settings, and the next sync attaches the collider
// anew. One that is still unresolved needs no more than the dirty flag.
void PhysicsWorld::Impl::refreshCollider(Collider& c) {
    if (c.resolved_) detachCollider(c);
    structureDirty = true;
}

void PhysicsWorld::Impl::addParticles(ParticleSystem& p) {
    if (std::find(particles.begin(), particles.end(), &p) == particles.end()) particles.push_back(&p);
}

void PhysicsWorld::Impl::removeParticles(ParticleSystem& p) {
    eraseOne(particles, &p);
}

void PhysicsWorld::Impl::addStepAction(StepAction& a) {
    if (std::find(actions.begin(), actions.end(), &a) == actions.end()) actions.push_back(&a);
    // Forces a full pass in resolveOwners, which ends by calling afterSync, so a new action gets
    // that call at the next sync.
    structureDirty = true;
}

void PhysicsWorld::Impl::removeStepAction(StepAction& a) {
    eraseOne(actions, &a);
}

// ---- Impl: structure ----

RigidBody* PhysicsWorld::Impl::nearestBody(const GameObject& object) const {
    // The search begins at the object itself, so a body on the collider's own object wins over one
    // on a parent.
    for (const GameObject* o = &object; o; o = o->parent()) {
        auto it = bodyAt.find(o);
        if (it != bodyAt.end()) return it->second;
    }
    return nullptr;
}

GameObject* PhysicsWorld::Impl::ownerOf(const Collider& c) const {
    // Null means static scenery or a collider whose owner has not been resolved yet.
    return c.body_ ? &c.body_->gameObject() : nullptr;
}

void PhysicsWorld::Impl::detachCollider(Collider& c) {
    if (c.object_) {
        if (c.inWorld_) {
            // Sleeping neighbours are woken while the manifolds that name them still exist, that
            // is, before the object is removed.
            wakeTouching(c.object_.get());
            world.removeCollisionObject(c.object_.get());
        }
        c.object_.reset();
        c.inWorld_ = false;
    }
    if (RigidBody* b = c.body_) {
        // Taken off the attached list first, so the rebuild below makes a shape without this
        // collider. A trigger is not in the solid list and causes no rebuild.
        eraseOne(b->attached_, &c);
        c.body_ = nullptr;
        // The compound must not keep a child that may be rebuilt or freed.
        if (std::find(b->solid_.begin(), b->solid_.end(), &c) != b->solid_.end()) rebuildBody(*b);
    }
    c.resolved_ = false;
    structureDirty = true;
}

void PhysicsWorld::Impl::attachStatic(Collider& c) {
    // A collider without a shape gets no Bullet object, yet resolveOwners marks it resolved, so it
    // is not tried again until it is refreshed or its owner changes.
    if (!c.ensureShape(false)) return;
    Vec3 pos, scale;
    Quat rot;
    relativePose(c.gameObject(), nullptr, pos, rot, scale);
    c.seenPosition_ = pos;
    c.seenRotation_ = rot;
    c.seenScale_ = glm::abs(scale);
    // The centre is scaled and then turned with the object. With the object unrotated at (10, 0,
    // 0), scale 2, centre (0, 1, 0) and no shape offset, the frame lies at (10, 2, 0).
    btTransform frame = toBt(pos + rot * (c.center * glm::abs(scale) + c.shapeOffset_), rot);
    c.link_ = PhysicsLink{nullptr, &c};
    // A trigger is a plain collision object without contact response: overlaps are found but
    // nothing is pushed. A solid collider becomes a rigid body of mass 0, which Bullet treats as
    // static.
    if (c.isTrigger) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(c.shape_.get());
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
        obj->setWorldTransform(frame);
        obj->setUserPointer(&c.link_);
        world.addCollisionObject(obj.get(), group::StaticTrigger, group::StaticMask);
        // Bullet skips a pair when both objects are inactive, so a sleeping trigger costs nothing
        // until something active comes near.
        obj->forceActivationState(ISLAND_SLEEPING);
        c.object_ = std::move(obj);
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape_.get());
        info.m_friction = c.friction;
        info.m_restitution = c.bounciness;
        info.m_startWorldTransform = frame;
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(&c.link_);
        world.addRigidBody(body.get(), group::Static, group::StaticMask);
        c.object_ = std::move(body);
    }
    world.updateSingleAabb(c.object_.get());
    c.inWorld_ = true;
    // Bodies asleep where new scenery appears must notice it (a trigger switched back on
    // around a parked truck is entered again).
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // The test compares bounding boxes, so a body that is merely close is woken too; it
            // falls asleep again by itself.
            if (o && !o->isStaticOrKinematicObject()) o->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    c.object_->getCollisionShape()->getAabb(c.object_->getWorldTransform(), lo, hi);
    broadphase.aabbTest(lo, hi, waker);
}

namespace {
// Each link must still be the parent of the one before it. A static collider's chain ends in null,
// so the last pair also checks that its root has not been put under something. An empty chain was
// never recorded and counts as changed.
bool chainUnchanged(const std::vector<const GameObject*>& chain) {
    if (chain.empty()) return false;
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (chain[i]->parent() != chain[i + 1]) return false;
    return true;
}
}  // namespace

// Gives each collider its nearest body, or makes it scenery, then rebuilds the bodies this
// touched. The checks run from cheap to dear: the dirty flag, the scene's count of parent edits,
// the recorded chains, and only then the full pass.
void PhysicsWorld::Impl::resolveOwners() {
    if (!structureDirty) {
        // Without a new parent anywhere every chain holds (a collider that left its body or
        // joined one made the structure dirty).
        if (scenes.parentEdits() == parentEditsSeen) return;
        // Stored before the chains are compared, so an edit elsewhere in the scene costs one walk
        // and not one every step.
        parentEditsSeen = scenes.parentEdits();
        bool same = true;
        for (Collider* c : colliders)
            if (!c->resolved_ || !chainUnchanged(c->chain_)) {
                same = false;
                break;
            }
        if (same) return;
    }
    parentEditsSeen = scenes.parentEdits();
    ++ownerPasses;
    // The watched list and the cached parent frames hold object pointers gathered under the old
    // structure, so both are thrown away and filled again when next needed.
    sceneryWatched = false;
    parentFrames.clear();
    for (Collider* c : colliders) {
        RigidBody* want = nearestBody(c->gameObject());
        // Remember the way up, for the cheap check of the next steps.
        c->chain_.clear();
        const GameObject* top = want ? &want->gameObject() : nullptr;
        for (const GameObject* o = &c->gameObject(); o; o = o->parent()) {
            c->chain_.push_back(o);
            if (o == top) break;
        }
        if (!top) c->chain_.push_back(nullptr);
        // An unchanged owner keeps the collider as it is, with its Bullet object and contacts;
        // only its chain was renewed above.
        if (c->resolved_ && want == c->body_) continue;
        if (c->resolved_) detachCollider(*c);
        if (want) {
            c->body_ = want;
            want->attached_.push_back(c);
            // Only marked here, so that a body gaining several colliders is rebuilt once, after
            // the loop has placed them all.
            want->shapeDirty_ = true;
        } else {
            attachStatic(*c);
        }
        c->resolved_ = true;
    }
    bool reorder = false;
    for (RigidBody* b : bodies)
        if (b->shapeDirty_ || !b->inWorld_) {
            rebuildBody(*b);
            reorder = true;
        }
    if (reorder || writeOrder.size() != bodies.size()) {
        // writeBack turns a world pose into a local one with the parent's new pose, so shallower
        // bodies have to come first. The stable sort keeps registration order among equals, which
        // keeps runs repeatable.
        writeOrder = bodies;
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const RigidBody* a, const RigidBody* b) { return a->depth_ < b->depth_; });
    }
    for (StepAction* a : actions) a->afterSync();
}

// Makes the body's shape afresh from its attached colliders and puts it back into Bullet at the
// Transform's pose. The body is out of the Bullet world while shape, mass and flags change, and is
// inserted again once they are set.
void PhysicsWorld::Impl::rebuildBody(RigidBody& b) {
    GameObject& o = b.gameObject();
    bool wasIn = b.inWorld_;
    removeBulletBody(b);
    btRigidBody& body = *b.body_;

    Vec3 bodyPos, bodyScale;
    Quat bodyRot;
    relativePose(o, nullptr, bodyPos, bodyRot, bodyScale);
    b.scaleUsed_ = bodyScale;
    bodyScale = glm::abs(bodyScale);
    // Bullet takes a body's origin as its centre of mass, so shapes are shifted by minus this
    // offset and the pose by plus it. With centre of mass (0, -0.5, 0) and scale 2 the offset is
    // (0, -1, 0), and a shape framed at the object's origin is added at (0, 1, 0).
    b.comUsed_ = b.centerOfMass * bodyScale;
    b.depth_ = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++b.depth_;

    // The shape frame of every collider, in the body object's frame (world units).
    b.solid_.clear();
    for (Collider* c : b.attached_) {
        if (!c->ensureShape(true)) continue;
        Vec3 rp, rs;
        Quat rr;
        // relativePose begins with the object's own local pose, so for the body's own object it
        // would give the pose in the parent's frame; the identity is set by hand instead.
        if (&c->gameObject() == &o) {
            rp = Vec3(0.0f);
            rr = Quat(1, 0, 0, 0);
        } else {
            relativePose(c->gameObject(), &o, rp, rr, rs);
        }
        c->relPosition_ = rp;
        c->relRotation_ = rr;
        // The relative position lacks the body's scale, so it is applied here, while the centre
        // takes the collider's full world scale. The result is in world units along the body's
        // axes.
        c->framePosition_ = bodyScale * rp + rr * (c->center * worldScale(c->gameObject()) + c->shapeOffset_);
        c->frameRotation_ = rr;
        c->frameScale_ = worldScale(c->gameObject());
        if (!c->isTrigger) b.solid_.push_back(c);
    }

    btCollisionShape* shape = nullptr;
    b.single_ = nullptr;
    b.compound_.reset();
    // A lone shape that sits exactly on the centre of mass without rotation can be used directly.
    // Otherwise a compound carries the offsets, and a body with no solid collider gets an empty
    // one, so it still has a shape.
    if (b.solid_.size() == 1 && b.solid_[0]->framePosition_ == b.comUsed_ &&
        b.solid_[0]->frameRotation_ == Quat(1, 0, 0, 0)) {
        b.single_ = b.solid_[0];
        shape = b.single_->shape_.get();
    } else {
        // Above eight children the compound keeps a bounding tree of its own; for fewer, a plain
        // walk will do.
        b.compound_ = std::make_unique<btCompoundShape>(b.solid_.size() > 8);
        // Children are added in the order of the solid list, because colliderOf uses Bullet's
        // child index as an index into that list.
        for (Collider* c : b.solid_)
            b.compound_->addChildShape(toBt(c->framePosition_ - b.comUsed_, c->frameRotation_),
                                       c->shape_.get());
        shape = b.compound_.get();
    }
    b.link_ = PhysicsLink{&b, b.single_};
    body.setCollisionShape(shape);
    // A Bullet body has one friction and one restitution, so the first solid collider decides for
    // the whole body.
    if (!b.solid_.empty()) {
        body.setFriction(b.solid_[0]->friction);
        body.setRestitution(b.solid_[0]->bounciness);
    }

    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    b.applyMassProps();
    b.applyFactors();
    b.applyDamping();
    btTransform pose = toBt(bodyPos + bodyRot * b.comUsed_, bodyRot);
    body.setWorldTransform(pose);
    // Bullet reads the gap between the two transforms of a kinematic body as its velocity. Setting
    // both alike keeps a rebuild from looking like motion.
    body.setInterpolationWorldTransform(pose);
    b.kinematicPosition_ = bodyPos;
    b.kinematicRotation_ = bodyRot;
    // Has to be settled before insertion, because addRigidBody gives the world's gravity to a
    // dynamic body that lacks this flag.
    if (b.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    if (b.kinematic_)
        world.addRigidBody(&body, group::Kinematic, group::KinematicMask);
    else
        world.addRigidBody(&body, group::Dynamic, group::DynamicMask);
    b.inWorld_ = true;
    body.activate(true);
    b.shapeDirty_ = false;

    // Triggers on the body are objects of their own that ride along with it.
    for (Collider* c : b.attached_) {
        if (!c->isTrigger || !c->shape_) continue;
        if (!c->object_) {
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
            c->object_ = std::move(obj);
        }
        if (c->inWorld_) world.removeCollisionObject(c->object_.get());
        c->object_->setCollisionShape(c->shape_.get());
        c->link_ = PhysicsLink{&b, c};
        c->object_->setUserPointer(&c->link_);
        // The frame is relative to the object's origin and not to the centre of mass, so the
        // object's pose is used here and not the Bullet body's.
        c->object_->setWorldTransform(toBt(bodyPos, bodyRot) * toBt(c->framePosition_, c->frameRotation_));
        world.addCollisionObject(c->object_.get(), group::BodyTrigger, group::BodyTriggerMask);
        c->object_->forceActivationState(ACTIVE_TAG);
        c->inWorld_ = true;
    }

    // What the Transform says now is what the body was built from.
    const Transform& t = o.transform();
    b.seenLocalPosition_ = t.localPosition;
    b.seenLocalRotation_ = t.localRotation;
    if (GameObject* p = o.parent()) {
        Vec3 s;
        relativePose(*p, nullptr, b.seenParentPosition_, b.seenParentRotation_, s);
    }
    b.seenValid_ = true;
    (void)wasIn;
}

void PhysicsWorld::Impl::sync() {
    // A world left empty (the scene went) starts again as a new one would. Bullet's
    // broadphase tree and solver keep a history that would make the next scene play a little
    // differently from a fresh start; a run must replay the same however its level was reached.
    if (world.getNumCollisionObjects() == 0) {
        broadphase.resetPool(&dispatcher);
        solver.reset();
    }
    resolveOwners();
    // Cleared after resolveOwners and not before, since detaching a collider during that pass sets
    // the flag again.
    structureDirty = false;
    pushPoses();
}

// ---- Impl: poses ----

void PhysicsWorld::Impl::teleportBody(RigidBody& b) {
    // A body not yet inserted takes its pose from the Transform when rebuildBody puts it in.
    if (!b.inWorld_) return;
    Vec3 pos, scale;
    Quat rot;
    relativePose(b.gameObject(), nullptr, pos, rot, scale);
    btTransform pose = toBt(pos + rot * b.comUsed_, rot);
    b.body_->setWorldTransform(pose);
    // Both transforms move together, so the jump is not taken for motion. The body's velocity is
    // left as it was.
    b.body_->setInterpolationWorldTransform(pose);
    b.body_->activate(true);
    world.updateSingleAabb(b.body_.get());
    b.kinematicPosition_ = pos;
    b.kinematicRotation_ = rot;
    const Transform& t = b.gameObject().transform();
    // Recorded so that pushPoses does not see the same move again at the next step.
    b.seenLocalPosition_ = t.localPosition;
    b.seenLocalRotation_ = t.localRotation;
    if (GameObject* p = b.gameObject().parent())
        relativePose(*p, nullptr, b.seenParentPosition_, b.seenParentRotation_, scale);
    for (Collider* c : b.attached_)
        if (c->object_ && c->inWorld_) {
            c->object_->setWorldTransform(toBt(pos, rot) * toBt(c->framePosition_, c->frameRotation_));
            world.updateSingleAabb(c->object_.get());
        }
    // Told last, when the body and its triggers already stand at the new place.
    for (StepAction* a : actions) a->bodyPlaced(b);
}

namespace {

// The objects of the collider's chain below `stop` (all of them when null) still have the
// local poses seen when its pose was last worked out.
bool localsUnchanged(const std::vector<const GameObject*>& chain, const GameObject* stop,
                     const std::vector<LocalPose>& seen) {
    size_t k = 0;
    for (const GameObject* o : chain) {
        if (!o || o == stop) break;
        // More objects than recorded means the pose was never taken for this chain; an empty
        // record thus counts as changed and forces the first calculation.
        if (k == seen.size()) return false;
        const LocalPose& s = seen[k++];
        const Transform& t = o->transform();
        if (s.object != o || s.position != t.localPosition || s.rotation != t.localRotation ||
            s.scale != t.localScale)
            return false;
    }
    return k == seen.size();
}

// Unlike ==, this finds an unchanged NaN equal to itself, which is why pushPoses also looks at
// sceneryNaN. The type must have no padding bytes.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every object of `seen` still has, bit for bit, the local pose written there. (Where no field
// is NaN, equal bits and equal values differ only for a zero's sign, which can only make this
// say "moved" where localsUnchanged says "the same": then the walk finds nothing to do.)
bool localsHold(const std::vector<LocalPose>& seen) {
    for (const LocalPose& s : seen) {
        const Transform& t = s.object->transform();
        if (!sameBits(s.position, t.localPosition) || !sameBits(s.rotation, t.localRotation) ||
            !sameBits(s.scale, t.localScale))
            return false;
    }
    return true;
}

// Stops at the same point as localsUnchanged, so the two lists can be compared entry by entry.
void takeLocals(const std::vector<const GameObject*>& chain, const GameObject* stop,
                std::vector<LocalPose>& seen) {
    seen.clear();
    for (const GameObject* o : chain) {
        if (!o || o == stop) break;
        const Transform& t = o->transform();
        seen.push_back({o, t.localPosition, t.localRotation, t.localScale});
    }
}

}  // namespace

// Carries changes made in the scene over to Bullet: colliders moved within a body, then the body's
// own pose, then its triggers, and last the static scenery. What has not changed is left alone, so
// sleeping bodies stay asleep.
void PhysicsWorld::Impl::pushPoses() {
    for (RigidBody* b : bodies) {
        if (!b->inWorld_) continue;
        GameObject& o = b->gameObject();
        // A collider moved inside its body changes the body's shape.
        for (Collider* c : b->attached_) {
            if (&c->gameObject() == &o || localsUnchanged(c->chain_, &o, c->seenLocals_)) continue;
            Vec3 rp, rs;
            Quat rr;
            relativePose(c->gameObject(), &o, rp, rr, rs);
            if (rp != c->relPosition_ || rr != c->relRotation_) {
                rebuildBody(*b);
                break;
            }
            // Reached when local poses changed but the relative pose came out the same, as on the
            // step after a rebuild. Recording them lets the cheap test succeed next time.
            takeLocals(c->chain_, &o, c->seenLocals_);
        }
        if (b->kinematic_) {
            Vec3 pos, scale;
            Quat rot;
            relativePose(o, nullptr, pos, rot, scale);
            if (pos != b->kinematicPosition_ || rot != b->kinematicRotation_) {
                btTransform pose = toBt(pos + rot * b->comUsed_, rot);
                // A short move is motion (it pushes what it meets); a long one is a jump.
                if (glm::length(pos - b->kinematicPosition_) > 2.0f)
                    b->body_->setInterpolationWorldTransform(pose);
                b->body_->setWorldTransform(pose);
                b->body_->activate(true);
                world.updateSingleAabb(b->body_.get());
                b->kinematicPosition_ = pos;
                b->kinematicRotation_ = rot;
            }
        } else {
            const Transform& t = o.transform();
            // writeBack records the pose it writes, so a difference here means that something
            // other than the simulation moved the object.
            bool moved = !b->seenValid_ || t.localPosition != b->seenLocalPosition_ ||
                         t.localRotation != b->seenLocalRotation_;
            // The local pose may be unchanged while a parent moved; the child's world pose has
            // then changed and the body must follow.
            if (!moved && o.parent()) {
                const ParentFrame& f = parentFrame(*o.parent(), false);
                moved = f.position != b->seenParentPosition_ || f.rotation != b->seenParentRotation_;
            }
            if (moved) teleportBody(*b);
        }
        // Triggers on the body follow it.
        bool active = b->body_->isActive();
        for (Collider* c : b->attached_) {
            if (!c->object_ || !c->inWorld_) continue;
            if (active) {
                // Takes the centre of mass offset back out of Bullet's pose, since trigger frames
                // count from the object's origin.
                btTransform objectPose = b->body_->getWorldTransform() *
                                         btTransform(btQuaternion::getIdentity(), toBt(-b->comUsed_));
                c->object_->setWorldTransform(objectPose * toBt(c->framePosition_, c->frameRotation_));
                world.updateSingleAabb(c->object_.get());
                c->object_->forceActivationState(ACTIVE_TAG);
            } else {
                // A trigger sleeps with its body, so the pair of a parked body's trigger and a
                // sleeping neighbour is not tested.
                c->object_->forceActivationState(ISLAND_SLEEPING);
            }
        }
    }
    // One flat comparison stands in for walking each collider's chain. A NaN in the scenery turns
    // the shortcut off, because bitwise equality would call it unchanged.
    if (!sceneryWatched || sceneryNaN || !localsHold(sceneryLocals)) pushSceneryPoses();
}

// Static scenery follows its Transform.
void PhysicsWorld::Impl::pushSceneryPoses() {
    for (Collider* c : colliders) {
        if (c->body_ || !c->object_ || !c->inWorld_ || localsUnchanged(c->chain_, nullptr, c->seenLocals_))
            continue;
        Vec3 pos, scale;
        Quat rot;
        relativePose(c->gameObject(), nullptr, pos, rot, scale);
        takeLocals(c->chain_, nullptr, c->seenLocals_);
        if (pos == c->seenPosition_ && rot == c->seenRotation_) continue;
        c->seenPosition_ = pos;
        c->seenRotation_ = rot;
        c->seenScale_ = glm::abs(scale);
        // Called before the move, while the manifolds still tell what was resting on the old
        // place.
        wakeTouching(c->object_.get());
        c->object_->setWorldTransform(toBt(pos + rot * (c->center * glm::abs(scale) + c->shapeOffset_), rot));
        world.updateSingleAabb(c->object_.get());
    }
    watchScenery();
}

void PhysicsWorld::Impl::watchScenery() {
    if (!sceneryWatched) {
        std::vector<const GameObject*> objects;
        for (const Collider* c : colliders)
            if (!c->body_)
                for (const GameObject* o : c->chain_)
                    if (o) objects.push_back(o);
        // Parents shared by many colliders are kept once: ten rocks under one island give twenty
        // chain entries but eleven objects. Sorting by address is harmless, as the list only
        // answers whether anything changed.
        std::sort(objects.begin(), objects.end());
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
        sceneryLocals.clear();
        // The poses are blank here; the loop below fills them, both for a new list and for one
        // that is kept.
        for (const GameObject* o : objects) sceneryLocals.push_back({o, {}, {}, {}});
        sceneryWatched = true;
    }
    sceneryNaN = false;
    auto nan = [](Vec3 v) { return glm::any(glm::isnan(v)); };
    for (LocalPose& s : sceneryLocals) {
        const Transform& t = s.object->transform();
        s.position = t.localPosition;
        s.rotation = t.localRotation;
        s.scale = t.localScale;
        sceneryNaN = sceneryNaN || nan(s.position) || nan(s.scale) || glm::any(glm::isnan(s.rotation));
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (RigidBody* b : writeOrder) {
        // A kinematic body is driven by its Transform, so nothing flows back from Bullet.
        if (!b->inWorld_ || b->kinematic_) continue;
        // Skipped only if asleep both before and after the step; one that woke or fell asleep in
        // between has still moved.
        if (!b->awake_ && !b->body_->isActive()) continue;
        btTransform pose =
            b->body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-b->comUsed_));
        GameObject& o = b->gameObject();
        Transform& t = o.transform();
        if (GameObject* p = o.parent()) {
            // Parents come earlier in the write order, and parentFrame notices their new poses, so
            // the inverse belongs to this step.
            const ParentFrame& f = parentFrame(*p, true);
            t.setPositionAndRotation(toVec(pose.getOrigin()), toQuat(pose.getRotation()), f.inverse);
            b->seenParentPosition_ = f.position;
            b->seenParentRotation_ = f.rotation;
        } else {
            t.setPositionAndRotation(toVec(pose.getOrigin()), toQuat(pose.getRotation()));
        }
        // Read back from the Transform rather than from Bullet's pose: pushPoses compares exactly,
        // and rounding on the way to a local pose would otherwise look like a move.
        b->seenLocalPosition_ = t.localPosition;
        b->seenLocalRotation_ = t.localRotation;
    }
}

namespace {
// Every object from `top` up has the very local pose (and parent) written in `chain`.
bool chainHolds(const GameObject& top, const std::vector<LocalPose>& chain) {
    size_t k = 0;
    for (const GameObject* o = &top; o; o = o->parent(), ++k) {
        if (k == chain.size() || chain[k].object != o) return false;
        const Transform& t = o->transform();
        if (!sameBits(chain[k].position, t.localPosition) || !sameBits(chain[k].rotation, t.localRotation) ||
            !sameBits(chain[k].scale, t.localScale))
            return false;
    }
    // Fails when the hierarchy has become shorter than the recorded chain.
    return k == chain.size();
}
}  // namespace

// Caches a parent's world pose, so that several bodies under one parent share the work. The
// reference points into a vector and holds until the next call adds an entry, so it must be used
// before asking for another parent.
const ParentFrame& PhysicsWorld::Impl::parentFrame(const GameObject& parent, bool inverted) {
    auto it = std::find_if(parentFrames.begin(), parentFrames.end(),
                           [&](const ParentFrame& f) { return f.parent == &parent; });
    if (it == parentFrames.end()) {
        parentFrames.push_back(ParentFrame{&parent, {}, {}, {}, false, {}});
        it = parentFrames.end() - 1;
    } else if (!chainHolds(parent, it->chain)) {
        // An empty chain marks the entry as stale. A filled one has at least the parent itself, so
        // the two cannot be confused.
        it->chain.clear();
    }
    ParentFrame& f = *it;
    if (f.chain.empty()) {
        for (const GameObject* o = &parent; o; o = o->parent()) {
            const Transform& t = o->transform();
            f.chain.push_back({o, t.localPosition, t.localRotation, t.localScale});
        }
        Vec3 scale;
        relativePose(parent, nullptr, f.position, f.rotation, scale);
        f.inverted = false;
    }
    // The inverse is worked out on demand: writeBack needs it, the comparison in pushPoses does
    // not.
    if (inverted && !f.inverted) {
        f.inverse = parent.transform().inverse();
        f.inverted = true;
    }
    return f;
}

// Finds neighbours through Bullet's manifolds, so it must run before the object is moved or
// removed. Manifolds without a contact point count too, so a body that is just near may be woken.
void PhysicsWorld::Impl::wakeTouching(const btCollisionObject* object) {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == object)
            other = m->getBody1();
        else if (m->getBody1() == object)
            other = m->getBody0();
        if (other && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* object, int childIndex) const {
    auto* link = static_cast<const PhysicsLink*>(object->getUserPointer());
    if (!link) return nullptr;
    // Static colliders, triggers and bodies with a single shape name their collider directly. For
    // a compound the child index picks it from the solid list; an index out of range gives null.
    if (link->collider) return link->collider;
    if (link->body && childIndex >= 0 && static_cast<size_t>(childIndex) < link->body->solid_.size())
        return link->body->solid_[static_cast<size_t>(childIndex)];
    return nullptr;
}

// Spreads out from the base through touching bodies. With crate A on a truck and crate B on A, the
// truck yields A, A yields B, and the truck itself is left out. Direction is not looked at, so a
// body leaning on the side counts as well.
std::vector<RigidBody*> PhysicsWorld::loadOn(const RigidBody& base) {
    Impl& w = *impl_;
    w.sync();
    std::vector<const btCollisionObject*> frontier;
    std::vector<RigidBody*> load;
    if (!base.inWorld_) return load;
    frontier.push_back(base.body_.get());
    // Keeps bodies that touch each other from being visited in circles, and the base out of its
    // own load.
    auto seen = [&](const RigidBody* b) {
        return b == &base || std::find(load.begin(), load.end(), b) != load.end();
    };
    while (!frontier.empty()) {
        const btCollisionObject* at = frontier.back();
        frontier.pop_back();
        int n = w.dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* other = m->getBody0() == at   ? m->getBody1()
                                             : m->getBody1() == at ? m->getBody0()
                                                                   : nullptr;
            // Static and kinematic objects end the search; otherwise the ground would join
            // everything standing on it. Triggers are passed over because they carry nothing.
            if (!other || other->isStaticOrKinematicObject() || !other->hasContactResponse()) continue;
            auto* link = static_cast<const PhysicsLink*>(other->getUserPointer());
            if (!link || !link->body || seen(link->body)) continue;
            load.push_back(link->body);
            frontier.push_back(other);
        }
    }
    return load;
}

}  // namespace bh
