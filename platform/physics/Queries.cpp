// Queries against the scene's colliders: sphere overlaps and rays.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace bh {

namespace {

struct Frame {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// The collider's shape frame in the world, from its Transform: right after a step that is
// where Bullet has it, and it also holds for colliders that joined since.
Frame frameOf(const Collider& c) {
    Frame f;
    relativePose(c.gameObject(), nullptr, f.position, f.rotation, f.scale);
    f.scale = glm::abs(f.scale);
    f.position += f.rotation * (c.center * f.scale + c.shapeOffset());
    return f;
}

float pointSegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

struct Touching : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) hit = true;
        return 0;
    }
};

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapSphereColliders(Vec3 centre, float radius) {
    Impl& w = *impl_;
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    btSphereShape probeShape(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&probeShape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    for (Collider* c : w.colliders) {
        // A collider that has not joined the world yet gets its shape now; one that has
        // keeps the shape Bullet holds.
        if (!c->shape_ && !c->ensureShape(w.nearestBody(c->gameObject()) != nullptr)) continue;
        Frame f = frameOf(*c);
        // A collider exactly on the surface counts, whatever the rounding of its pose.
        float reach = radius + 1e-5f * (1.0f + radius + glm::length(centre - f.position));
        bool overlaps = false;
        Collider::Kind kind = c->kind();
        if (kind == Collider::Kind::Box) {
            auto* box = static_cast<BoxCollider*>(c);
            Vec3 half = glm::abs(box->size * f.scale) * 0.5f;
            Vec3 local = glm::inverse(f.rotation) * (centre - f.position);
            Vec3 nearest = glm::clamp(local, -half, half);
            Vec3 d = local - nearest;
            overlaps = glm::dot(d, d) <= reach * reach;
        } else if (kind == Collider::Kind::Sphere) {
            auto* sphere = static_cast<SphereCollider*>(c);
            float r = std::fabs(sphere->radius) * std::max(f.scale.x, std::max(f.scale.y, f.scale.z));
            overlaps = glm::length(centre - f.position) <= reach + r;
        } else if (kind == Collider::Kind::Capsule) {
            auto* cap = static_cast<CapsuleCollider*>(c);
            int a = std::clamp(cap->direction, 0, 2);
            float r = std::fabs(cap->radius) * std::max(f.scale[(a + 1) % 3], f.scale[(a + 2) % 3]);
            float half = std::max(0.0f, std::fabs(cap->height) * f.scale[a] * 0.5f - r);
            Vec3 axis(0.0f);
            axis[a] = 1.0f;
            Vec3 dir = f.rotation * axis;
            overlaps = pointSegmentDistance(centre, f.position - dir * half, f.position + dir * half) <= reach + r;
        } else {
            btCollisionObject shapeObject;
            shapeObject.setCollisionShape(c->shape_.get());
            shapeObject.setWorldTransform(toBt(f.position, f.rotation));
            Touching result;
            w.world.contactPairTest(&probe, &shapeObject, result);
            overlaps = result.hit;
        }
        if (overlaps) out.push_back(c);
    }
    return out;
}

std::vector<GameObject*> PhysicsWorld::overlapSphere(Vec3 centre, float radius) {
    std::vector<GameObject*> out;
    for (Collider* c : overlapSphereColliders(centre, radius)) out.push_back(&c->gameObject());
    return out;
}

namespace {

struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    int childIndex = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers) {
    float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0)) return false;
    Vec3 dir = direction / len;
    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    NearestRay ray(from, to);
    ray.m_collisionFilterGroup = group::Dynamic;
    ray.m_collisionFilterMask = hitTriggers ? (group::Solid | group::Triggers) : group::Solid;
    impl_->world.rayTest(from, to, ray);
    if (!ray.hasHit()) return false;
    hit = RaycastHit{};
    hit.collider = impl_->colliderOf(ray.m_collisionObject, ray.childIndex);
    hit.object = hit.collider ? &hit.collider->gameObject() : nullptr;
    hit.point = toVec(ray.m_hitPointWorld);
    hit.normal = toVec(ray.m_hitNormalWorld);
    hit.distance = ray.m_closestHitFraction * maxDistance;
    return hit.collider != nullptr;
}

}  // namespace bh
