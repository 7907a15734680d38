// PhysicsWorld: the Bullet world behind rigid bodies, colliders, triggers and queries.
// Its code is in three files, one job each: PhysicsWorld.cpp registers bodies and colliders and
// keeps Bullet in step with the scene around each step; Contacts.cpp finds this step's new
// touching pairs and sends the notices (dispatchNotices); Queries.cpp answers the overlap and ray
// queries. The Bullet side they share (PhysicsWorld::Impl) is in internal/BulletWorld.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace bh {

class SceneManager;
class GameObject;
class Collider;
class RigidBody;
class Terrain;

// What a Bullet object stands for: a single collider (a static one, a trigger, or the only
// shape of a body), or a body whose compound children are its colliders by index.
struct PhysicsLink {
    RigidBody* body = nullptr;
    Collider* collider = nullptr;
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;  // the collider's own object
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(SceneManager& scenes);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of `seconds`: scene changes reach Bullet, Bullet steps, dynamic bodies
    // write their poses back, particles move, and the step's new contacts are listed.
    void step(float seconds);
    // Trigger-entry, collision-entry and particle-hit notices of the last step, to the scripts.
    void dispatchNotices();

    // Every collider (trigger or not) overlapping the sphere, one entry per collider, each
    // named by the collider's own object, in the order the colliders joined. A collider
    // touching the sphere's surface counts. Colliders are where the physics world has them
    // (as of the last step, or as placed through their body since); only what Bullet's
    // broadphase finds near the sphere is tested, so the cost follows what is near. Colliders
    // that joined or left since the last step are all posed by their Transforms.
    std::vector<GameObject*> overlapSphere(Vec3 centre, float radius);
    std::vector<Collider*> overlapSphereColliders(Vec3 centre, float radius);
    // What overlapSphere lists whose object is tagged `tag`; the others are never tested, so
    // a query for one kind of thing (the cargo) does not pay for the ground or the truck.
    std::vector<GameObject*> overlapSphere(Vec3 centre, float radius, std::string_view tag);
    // How many entries that list has, without making it (the cargo check asks every step).
    size_t overlapSphereCount(Vec3 centre, float radius, std::string_view tag);

    // The nearest solid collider along the ray (triggers only when asked).
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers = false);
    // The nearest static scenery along the ray: colliders with no body, terrains left out, no
    // triggers. One ray test, whatever bodies (a vehicle, its cargo) the ray passes through.
    bool raycastScenery(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit);

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // Brings Bullet up to date with the scene now (step does this first): bodies and
    // colliders added, removed, re-parented or moved by scripts.
    void sync();

    // The active terrains, in the order they came alive (a cheap way to find the ground).
    const std::vector<Terrain*>& terrains() const;

    // The dynamic bodies resting on `body`: touching it, directly or through other such bodies.
    std::vector<RigidBody*> loadOn(const RigidBody& body);

    // Something outside the simulation moved bodies or colliders at once (the autopilot's
    // `place`): no replay of the steps' input can do it again. Counted, so that a recording that
    // saw the count change knows it cannot reproduce its run.
    void noteOutsideMove() { ++outsideMoves_; }
    uint64_t outsideMoves() const { return outsideMoves_; }

    // Counts for tests and benchmarks.
    size_t bodyCount() const;
    size_t colliderCount() const;
    size_t stepCount() const;

    // Bullet's side; defined in internal/BulletWorld.h for platform code.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    uint64_t outsideMoves_ = 0;
};

}  // namespace bh
