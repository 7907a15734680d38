// Queries against the scene's colliders: sphere overlaps and rays.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/internal/BulletWorld.h"

namespace bh {

namespace {

// The collider's shape frame in the world, from its Transform: for colliders that have not
// joined Bullet yet.
ShapeFrame frameFromTransform(const Collider& c) {
    ShapeFrame f;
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

namespace {

// A sphere well above every height sample under it cannot touch an upright heightfield: the
// surface between samples never rises above them. Saves the exact test for most queries.
bool clearlyAboveGround(Collider& c, const ShapeFrame& f, Vec3 centre, float reach) {
    if (f.rotation != Quat(1, 0, 0, 0)) return false;
    auto* terrain = c.gameObject().getComponent<Terrain>();
    if (!terrain || f.scale.x <= 0 || f.scale.y <= 0 || f.scale.z <= 0) return false;
    const std::vector<float>& heights = terrain->heights();
    int32_t n = terrain->samples();
    Vec2 step = terrain->spacing() * Vec2(f.scale.x, f.scale.z);
    // Sample 0 lies half the field's size before the shape's centre.
    float x0 = f.position.x - step.x * static_cast<float>(n - 1) * 0.5f;
    float z0 = f.position.z - step.y * static_cast<float>(n - 1) * 0.5f;
    auto index = [n](float g) { return std::clamp(static_cast<int32_t>(std::floor(g)), 0, n - 1); };
    int32_t i0 = index((centre.x - reach - x0) / step.x), i1 = index((centre.x + reach - x0) / step.x + 1);
    int32_t j0 = index((centre.z - reach - z0) / step.y), j1 = index((centre.z + reach - z0) / step.y + 1);
    float top = -1e30f;
    for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = i0; i <= i1; ++i)
            top = std::max(top,
                           heights[static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i)]);
    float mid = (terrain->minHeight() + terrain->maxHeight()) * 0.5f;
    float surface = f.position.y + (top - mid) * f.scale.y;
    return std::isfinite(surface) && centre.y - reach > surface + 0.1f;
}

// The query sphere as a Bullet object, made only for the shapes that need Bullet's own test.
struct Probe {
    Vec3 centre;
    float radius;
    std::optional<btSphereShape> shape;
    std::optional<btCollisionObject> object;
    btCollisionObject& get() {
        if (!object) {
            shape.emplace(std::max(radius, 1e-4f));
            object.emplace();
            object->setCollisionShape(&*shape);
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
        }
        return *object;
    }
};

// Whether the collider's shape, at `f`, overlaps the sphere or touches its surface.
bool overlaps(Collider& c, btCollisionShape* shape, const ShapeFrame& f, Vec3 centre, float radius,
              btCollisionWorld& world, Probe& probe) {
    // A collider exactly on the surface counts, whatever the rounding of its pose.
    float reach = radius + 1e-5f * (1.0f + radius + glm::length(centre - f.position));
    switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& box = static_cast<BoxCollider&>(c);
            Vec3 half = glm::abs(box.size * f.scale) * 0.5f;
            Vec3 local = glm::inverse(f.rotation) * (centre - f.position);
            Vec3 nearest = glm::clamp(local, -half, half);
            Vec3 d = local - nearest;
            return glm::dot(d, d) <= reach * reach;
        }
        case Collider::Kind::Sphere: {
            auto& sphere = static_cast<SphereCollider&>(c);
            float r = std::fabs(sphere.radius) * std::max(f.scale.x, std::max(f.scale.y, f.scale.z));
            return glm::length(centre - f.position) <= reach + r;
        }
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int a = std::clamp(cap.direction, 0, 2);
            float r = std::fabs(cap.radius) * std::max(f.scale[(a + 1) % 3], f.scale[(a + 2) % 3]);
            float half = std::max(0.0f, std::fabs(cap.height) * f.scale[a] * 0.5f - r);
            Vec3 axis(0.0f);
            axis[a] = 1.0f;
            Vec3 dir = f.rotation * axis;
            return pointSegmentDistance(centre, f.position - dir * half, f.position + dir * half) <=
                   reach + r;
        }
        case Collider::Kind::Terrain:
            if (clearlyAboveGround(c, f, centre, reach)) return false;
            [[fallthrough]];
        default: {
            btCollisionObject shapeObject;
            shapeObject.setCollisionShape(shape);
            shapeObject.setWorldTransform(toBt(f.position, f.rotation));
            Touching result;
            world.contactPairTest(&probe.get(), &shapeObject, result);
            return result.hit;
        }
    }
}

}  // namespace

// Where Bullet has the collider: static scenery at the pose it was given, a body's collider
// at the body's pose (a kinematic body's as it was given) and its place on the body.
ShapeFrame PhysicsWorld::Impl::frameInWorld(const Collider& c, BodyPose* cache) const {
    ShapeFrame f;
    if (RigidBody* b = c.body_) {
        BodyPose local;
        BodyPose& pose = cache ? *cache : local;
        if (pose.body != b) {
            pose.body = b;
            if (b->kinematic_) {
                pose.position = b->kinematicPosition_;
                pose.rotation = b->kinematicRotation_;
            } else {
                btTransform at = b->body_->getWorldTransform() *
                                 btTransform(btQuaternion::getIdentity(), toBt(-b->comUsed_));
                pose.position = toVec(at.getOrigin());
                pose.rotation = glm::normalize(toQuat(at.getRotation()));
            }
        }
        f.position = pose.position;
        f.rotation = pose.rotation;
        if (&c.gameObject() != &b->gameObject()) {
            f.position = pose.position + pose.rotation * (b->scaleUsed_ * c.relPosition_);
            f.rotation = pose.rotation * c.relRotation_;
        }
        f.scale = c.frameScale_;
    } else {
        f.position = c.seenPosition_;
        f.rotation = c.seenRotation_;
        f.scale = c.seenScale_;
    }
    f.position += f.rotation * (c.center * f.scale + c.shapeOffset());
    return f;
}

std::vector<Collider*> PhysicsWorld::overlapSphereColliders(Vec3 centre, float radius) {
    std::vector<Collider*> out;
    impl_->overlapSphere(centre, radius, nullptr, out);
    return out;
}

void PhysicsWorld::Impl::overlapSphere(Vec3 centre, float radius, const std::string_view* tag,
                                       std::vector<Collider*>& out) {
    Impl& w = *this;
    auto wanted = [tag](const Collider& c) { return !tag || c.gameObject().tag() == *tag; };
    out.clear();
    if (!(radius >= 0)) return;
    Probe probe{centre, radius, {}, {}};

    if (w.structureDirty) {
        // Colliders joined or left since the last step: every collider, posed by its
        // Transform; one that has not joined the world yet gets its shape now.
        for (Collider* c : w.colliders) {
            if (!wanted(*c)) continue;
            if (!c->shape_ && !c->ensureShape(w.nearestBody(c->gameObject()) != nullptr)) continue;
            if (overlaps(*c, c->shape_.get(), frameFromTransform(*c), centre, radius, w.world, probe))
                out.push_back(c);
        }
        return;
    }

    // Only what Bullet's broadphase has near the sphere. A body's bounds were taken at the
    // start of the last step and cover its predicted move; the slack covers what the solver
    // changed of it. A body found brings all of its colliders (its triggers ride along).
    struct Near : btBroadphaseAabbCallback {
        std::vector<Collider*>* found;
        const std::string_view* tag;
        void add(Collider* c) {
            if (!tag || c->gameObject().tag() == *tag) found->push_back(c);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* link = object ? static_cast<const PhysicsLink*>(object->getUserPointer()) : nullptr;
            if (!link) return true;
            if (link->body)
                for (Collider* c : link->body->attached_) add(c);
            else if (link->collider)
                add(link->collider);
            return true;
        }
    } near;
    near.tag = tag;
    std::vector<Collider*>& candidates = w.queryScratch;
    candidates.clear();
    near.found = &candidates;
    constexpr float kSlack = 1.0f;
    btVector3 reach(radius + kSlack, radius + kSlack, radius + kSlack);
    Impl::BodyPose pose;  // a body's colliders mostly come one after another
    if (tag) {
        // The colliders of the tag that the broadphase walk below would bring: those whose
        // own Bullet object, or any Bullet object of their body, has its tree volume touching
        // the bounds (what the walk tests at a leaf; every node holds its leaves' volumes).
        // Each comes once, in registration order, as after the walk's sort.
        const btDbvtVolume bounds = btDbvtVolume::FromMM(toBt(centre) - reach, toBt(centre) + reach);
        auto touches = [&bounds](const btCollisionObject* object) {
            const auto* proxy =
                object ? static_cast<const btDbvtProxy*>(object->getBroadphaseHandle()) : nullptr;
            return proxy && proxy->leaf && Intersect(proxy->leaf->volume, bounds);
        };
        auto inBounds = [&touches](const Collider& c) {
            const RigidBody* b = c.body_;
            if (!b) return touches(c.object_.get());
            if (touches(b->body_.get())) return true;
            for (const Collider* other : b->attached_)
                if (touches(other->object_.get())) return true;
            return false;
        };
        for (Collider* c : w.taggedColliders(*tag)) {
            if (!c->shape_ || !c->resolved_ || !inBounds(*c)) continue;
            if (overlaps(*c, c->shape_.get(), w.frameInWorld(*c, &pose), centre, radius, w.world, probe))
                out.push_back(c);
        }
        return;
    }
    w.broadphase.aabbTest(toBt(centre) - reach, toBt(centre) + reach, near);
    std::sort(candidates.begin(), candidates.end(),
              [](const Collider* a, const Collider* b) { return a->order_ < b->order_; });
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (Collider* c : candidates) {
        if (!c->shape_ || !c->resolved_) continue;
        if (overlaps(*c, c->shape_.get(), w.frameInWorld(*c, &pose), centre, radius, w.world, probe))
            out.push_back(c);
    }
}

const std::vector<Collider*>& PhysicsWorld::Impl::taggedColliders(std::string_view tag) {
    if (!taggedValid || taggedAs != tag || taggedPasses != ownerPasses ||
        taggedTagEdits != scenes.tagEdits()) {
        taggedAs = tag;
        taggedPasses = ownerPasses;
        taggedTagEdits = scenes.tagEdits();
        taggedValid = true;
        tagged.clear();
        for (Collider* c : colliders)
            if (c->gameObject().tag() == tag) tagged.push_back(c);
        std::sort(tagged.begin(), tagged.end(),
                  [](const Collider* a, const Collider* b) { return a->order_ < b->order_; });
    }
    return tagged;
}

std::vector<GameObject*> PhysicsWorld::overlapSphere(Vec3 centre, float radius) {
    std::vector<GameObject*> out;
    for (Collider* c : overlapSphereColliders(centre, radius)) out.push_back(&c->gameObject());
    return out;
}

std::vector<GameObject*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, std::string_view tag) {
    std::vector<Collider*> found;
    impl_->overlapSphere(centre, radius, &tag, found);
    std::vector<GameObject*> out;
    for (Collider* c : found) out.push_back(&c->gameObject());
    return out;
}

size_t PhysicsWorld::overlapSphereCount(Vec3 centre, float radius, std::string_view tag) {
    impl_->overlapSphere(centre, radius, &tag, impl_->countScratch);
    return impl_->countScratch.size();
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

// Static scenery only: bodies are filtered by their group, terrains by their shape.
struct SceneryRay : NearestRay {
    using NearestRay::NearestRay;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!NearestRay::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE;
    }
};

// The nearest hit of a ray of type Ray among the groups in `mask`.
template <class Ray>
bool castNearest(PhysicsWorld::Impl& impl, Vec3 origin, Vec3 direction, float maxDistance, int mask,
                 RaycastHit& hit) {
    float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0)) return false;
    Vec3 dir = direction / len;
    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    Ray ray(from, to);
    ray.m_collisionFilterGroup = group::Dynamic;
    ray.m_collisionFilterMask = mask;
    impl.world.rayTest(from, to, ray);
    if (!ray.hasHit()) return false;
    hit = RaycastHit{};
    hit.collider = impl.colliderOf(ray.m_collisionObject, ray.childIndex);
    hit.object = hit.collider ? &hit.collider->gameObject() : nullptr;
    hit.point = toVec(ray.m_hitPointWorld);
    hit.normal = toVec(ray.m_hitNormalWorld);
    hit.distance = ray.m_closestHitFraction * maxDistance;
    return hit.collider != nullptr;
}

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) {
    int mask = hitTriggers ? (group::Solid | group::Triggers) : group::Solid;
    return castNearest<NearestRay>(*impl_, origin, direction, maxDistance, mask, hit);
}

bool PhysicsWorld::raycastScenery(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
    return castNearest<SceneryRay>(*impl_, origin, direction, maxDistance, group::Static, hit);
}

}  // namespace bh
