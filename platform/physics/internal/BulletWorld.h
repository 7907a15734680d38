// The Bullet side of the physics world: its objects, registries and conversions. Only
// platform code (physics, vehicle, benchmarks) includes this.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/ObjectId.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCache.h"

namespace bh {

class Collider;
class ParticleSystem;
class RigidBody;
class SceneManager;
class StepAction;
class Terrain;

inline btVector3 toBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 toVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(Vec3 p, Quat q) {
    return btTransform(toBt(q), toBt(p));
}

// Collision groups. A pair is tested only when at least one side is on a body, so static
// scenery and static triggers never meet each other; kinematic bodies meet triggers.
namespace group {
constexpr int Dynamic = 1;
constexpr int Static = 2;
constexpr int Kinematic = 4;
constexpr int StaticTrigger = 16;
constexpr int BodyTrigger = 32;
constexpr int Solid = Dynamic | Static | Kinematic;
constexpr int Triggers = StaticTrigger | BodyTrigger;
constexpr int StaticMask = Dynamic | Kinematic | BodyTrigger;
constexpr int DynamicMask = Solid | Triggers;
constexpr int KinematicMask = Dynamic | Triggers;
constexpr int BodyTriggerMask = Solid | Triggers;
}  // namespace group

// Where a collider's shape sits in the world; the scale is the absolute world scale.
struct ShapeFrame {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
};

// A new touching pair of colliders found after a step, or a particle hit.
struct Notice {
    enum class Kind { Trigger, Collision, Particle } kind = Kind::Trigger;
    ObjectId receiver;  // the object whose components hear it
    ObjectId other;     // what they are told about
    Vec3 point{0.0f};
    Vec3 relativeVelocity{0.0f};
};

// Two colliders touching after a step, named by component ids (smaller first).
struct ContactPair {
    ComponentId a, b;
    bool operator<(const ContactPair& o) const;
    bool operator==(const ContactPair& o) const { return a == o.a && b == o.b; }
};

// A touching pair found in this step's manifolds, with what its notices need.
struct FoundContact {
    ContactPair pair;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    bool swapped = false;  // a is the manifold's second body
    const btPersistentManifold* manifold = nullptr;
    int point = 0;
    int order = 0;  // the manifold's place in this step's list
};

// A parent's world frame as the bodies under it need it, kept while every local pose up its
// chain is, bit for bit, what it was when taken: working it out again would give the same.
struct ParentFrame {
    const GameObject* parent = nullptr;
    std::vector<LocalPose> chain;  // the parent and every object above it
    Vec3 position{0.0f};           // relativePose of the parent
    Quat rotation{1, 0, 0, 0};
    bool inverted = false;  // `inverse` is taken (only write-back needs it)
    Transform::Inverse inverse;
};

struct PhysicsWorld::Impl {
    explicit Impl(SceneManager& scenes);
    ~Impl();

    SceneManager& scenes;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Registered (active and enabled) components, in registration order.
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<ParticleSystem*> particles;
    std::vector<StepAction*> actions;  // vehicles and the like, called around each step
    std::vector<Terrain*> terrains;
    TerrainCache terrainCache;                                 // kept across scene loads
    std::unordered_map<const GameObject*, RigidBody*> bodyAt;  // lookups only, never iterated
    std::vector<RigidBody*> writeOrder;                        // bodies, parents first
    bool structureDirty = true;
    // The objects along static colliders' chains (a shared parent once) with their local poses
    // at the last look: while none of them moved, no static collider did, and a step does not
    // walk the colliders one by one. Made again after every full pass of resolveOwners.
    std::vector<LocalPose> sceneryLocals;
    bool sceneryWatched = false;
    bool sceneryNaN = false;  // a NaN never equals itself: the walk looks at such scenery each step
    // SceneManager::parentEdits() at the last full check of the colliders' chains.
    uint64_t parentEditsSeen = 0;
    size_t ownerPasses = 0;  // full passes of resolveOwners
    // The registered colliders whose object has the tag last asked for, in registration
    // order: a tagged sphere query looks at these alone. Made again after a full pass of
    // resolveOwners (colliders join and leave only before one) or a tag set anywhere.
    std::string taggedAs;
    std::vector<Collider*> tagged;
    size_t taggedPasses = 0;
    uint64_t taggedTagEdits = 0;
    bool taggedValid = false;
    // Parents of bodies: cargo on a truck shares the truck's, taken once per step.
    std::vector<ParentFrame> parentFrames;
    uint64_t nextColliderOrder = 0;
    size_t steps = 0;

    std::vector<ContactPair> lastPairs;
    std::vector<Notice> notices;
    // Scratch lists kept between steps, so that a step allocates nothing.
    std::vector<FoundContact> found;
    std::vector<ContactPair> pairsNow;
    std::vector<Notice> dispatching;
    std::vector<ComponentId> receivers;
    std::vector<Collider*> queryScratch;
    std::vector<Collider*> countScratch;

    // Registration, from the components' onEnable/onDisable.
    // `teardown`: called from a destructor while the scene is going away; touch no objects.
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body, bool teardown);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider, bool teardown);
    void refreshCollider(Collider& collider);
    void addParticles(ParticleSystem& system);
    void removeParticles(ParticleSystem& system);
    void addStepAction(StepAction& action);
    void removeStepAction(StepAction& action);

    // Before a step: structure, then poses set by scripts.
    void sync();
    void resolveOwners();
    void rebuildBody(RigidBody& body);
    void attachStatic(Collider& collider);
    void detachCollider(Collider& collider);
    void pushPoses();
    void pushSceneryPoses();
    // The frame of `parent` as it stands now (with its inverse when `inverted`).
    const ParentFrame& parentFrame(const GameObject& parent, bool inverted);
    void watchScenery();
    // After a step.
    void writeBack();
    void collectContacts();

    RigidBody* nearestBody(const GameObject& object) const;
    // A collider's shape frame where Bullet has it (position, rotation, absolute scale).
    // `cache` keeps the last body's pose for the next collider of the same body.
    struct BodyPose {
        const RigidBody* body = nullptr;
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
    };
    ShapeFrame frameInWorld(const Collider& collider, BodyPose* cache = nullptr) const;
    // overlapSphereColliders, of the colliders whose object has `tag` only (all when null).
    // `out` is cleared first.
    void overlapSphere(Vec3 centre, float radius, const std::string_view* tag, std::vector<Collider*>& out);
    const std::vector<Collider*>& taggedColliders(std::string_view tag);
    // The collider a Bullet object (and, for a compound, its child index) stands for.
    Collider* colliderOf(const btCollisionObject* object, int childIndex) const;
    GameObject* ownerOf(const Collider& collider) const;
    void wakeTouching(const btCollisionObject* object);
    void teleportBody(RigidBody& body);
    void removeBulletBody(RigidBody& body);
};

// Pose of `object` relative to `ancestor` (or the world when null), from local transforms
// only, so that it stays bit-identical while those do not change.
void relativePose(const GameObject& object, const GameObject* ancestor, Vec3& position, Quat& rotation,
                  Vec3& scale);

}  // namespace bh
