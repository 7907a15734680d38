// Contact notices: this step's touching collider pairs against the last step's; only the
// new ones are told, after the step, to the scripts of both sides.
#include <algorithm>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/core/Hooks.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/BulletWorld.h"

namespace bh {

namespace {

// Contact points closer than this count as touching. Bullet keeps points a little apart
// (up to its breaking threshold) so that resting contacts do not flicker.
constexpr float kTouching = 0.01f;

auto key(const ComponentId& c) {
    return std::make_tuple(c.object.index, c.object.generation, c.serial);
}

using Found = FoundContact;

Vec3 velocityAt(const btCollisionObject* o, const btVector3& point) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    if (!rb) return Vec3(0.0f);
    return toVec(rb->getVelocityInLocalPoint(point - rb->getCenterOfMassPosition()));
}

}  // namespace

bool ContactPair::operator<(const ContactPair& o) const {
    return std::make_tuple(key(a), key(b)) < std::make_tuple(key(o.a), key(o.b));
}

void PhysicsWorld::Impl::collectContacts() {
    found.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        int deepest = 0;
        for (int k = 1; k < points; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
        const btManifoldPoint& p = m->getContactPoint(deepest);
        if (p.getDistance() > kTouching) continue;
        Collider* ca = colliderOf(m->getBody0(), p.m_index0);
        Collider* cb = colliderOf(m->getBody1(), p.m_index1);
        if (!ca || !cb || ca == cb) continue;
        // A body's trigger touching the body's own shape is no contact.
        if (ca->attachedRigidbody() && ca->attachedRigidbody() == cb->attachedRigidbody()) continue;
        Found f;
        f.a = ca;
        f.b = cb;
        f.pair = ContactPair{ca->id(), cb->id()};
        f.trigger = ca->isTrigger || cb->isTrigger;
        f.manifold = m;
        f.point = deepest;
        f.order = i;
        if (key(f.pair.b) < key(f.pair.a)) {
            std::swap(f.pair.a, f.pair.b);
            std::swap(f.a, f.b);
            f.swapped = true;
        }
        found.push_back(f);
    }
    // Ties (one pair in several manifolds) keep their manifold order, so the same step
    // always yields the same point.
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        if (x.pair < y.pair) return true;
        if (y.pair < x.pair) return false;
        return x.order < y.order;
    });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Found& x, const Found& y) { return x.pair == y.pair; }),
                found.end());

    std::vector<ContactPair>& now = pairsNow;
    now.clear();
    for (const Found& f : found) {
        now.push_back(f.pair);
        if (std::binary_search(lastPairs.begin(), lastPairs.end(), f.pair)) continue;
        // A new pair: each side hears of the other, on the collider's own object and, when
        // that is a different object, on the object that owns the collider's body.
        Vec3 point(0.0f);
        auto tell = [&](Collider* self, Collider* other, Vec3 relative) {
            Notice note;
            note.kind = f.trigger ? Notice::Kind::Trigger : Notice::Kind::Collision;
            note.other = other->gameObject().id();
            note.point = point;
            note.relativeVelocity = relative;
            note.receiver = self->gameObject().id();
            notices.push_back(note);
            GameObject* owner = ownerOf(*self);
            if (owner && owner != &self->gameObject()) {
                note.receiver = owner->id();
                notices.push_back(note);
            }
        };
        // Where and how hard, for new pairs only.
        const btManifoldPoint& p = f.manifold->getContactPoint(f.point);
        btVector3 at = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
        point = toVec(at);
        Vec3 v0 = velocityAt(f.manifold->getBody0(), at), v1 = velocityAt(f.manifold->getBody1(), at);
        Vec3 va = f.swapped ? v1 : v0, vb = f.swapped ? v0 : v1;
        tell(f.a, f.b, vb - va);
        tell(f.b, f.a, va - vb);
    }
    lastPairs.swap(now);
}

void PhysicsWorld::dispatchNotices() {
    Impl& w = *impl_;
    if (w.notices.empty()) return;
    std::vector<Notice>& list = w.dispatching;
    list.clear();
    list.swap(w.notices);
    std::vector<ComponentId>& receivers = w.receivers;
    for (const Notice& n : list) {
        GameObject* self = w.scenes.find(n.receiver);
        GameObject* other = w.scenes.find(n.other);
        if (!self || !other || !self->activeInHierarchy()) continue;
        // The handlers may add or remove components: go by ids, looked up one by one.
        receivers.clear();
        for (const auto& c : self->components()) receivers.push_back(c->id());
        for (ComponentId id : receivers) {
            Component* c = w.scenes.find(id);
            other = w.scenes.find(n.other);
            if (!c || !other || !c->isActiveAndEnabled()) continue;
            switch (n.kind) {
                case Notice::Kind::Trigger:
                    Hooks::triggerEnter(*c, *other);
                    break;
                case Notice::Kind::Collision: {
                    Collision col;
                    col.other = other;
                    col.point = n.point;
                    col.relativeVelocity = n.relativeVelocity;
                    Hooks::collisionEnter(*c, col);
                    break;
                }
                case Notice::Kind::Particle:
                    Hooks::particleHit(*c, *other);
                    break;
            }
        }
    }
}

}  // namespace bh
