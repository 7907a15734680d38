// Placeholder world until Bullet is wired in.
#include "platform/physics/PhysicsWorld.h"

namespace bh {

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(SceneManager&) : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(float) {}
void PhysicsWorld::dispatchNotices() {}
std::vector<GameObject*> PhysicsWorld::overlapSphere(Vec3, float) { return {}; }

}  // namespace bh
