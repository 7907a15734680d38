// PhysicsWorld: the Bullet world behind rigid bodies, colliders, triggers and queries.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace bh {

class SceneManager;
class GameObject;

class PhysicsWorld {
public:
    explicit PhysicsWorld(SceneManager& scenes);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of `seconds`.
    void step(float seconds);
    // Trigger-entry, collision-entry and particle-hit notices of the last step, to the scripts.
    void dispatchNotices();

    // Every collider (trigger or not) overlapping the sphere, one entry per collider, each
    // named by the collider's own object.
    std::vector<GameObject*> overlapSphere(Vec3 centre, float radius);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bh
