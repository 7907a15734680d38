// Placement of a body together with the dynamic bodies resting on it.
#include "platform/physics/Placement.h"

#include "platform/core/GameObject.h"
#include "platform/core/Services.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bh {

// Poses the mover and then its load as one rigid group. The load is listed while Bullet still has
// it resting on the base, each carried pose is worked out from the old Transforms, and only then
// does anything move. With no body, or an inactive one, the load stays empty and just the
// Transform changes.
void placeWithLoad(GameObject& what, Vec3 position, Quat rotation) {
    RigidBody* base = what.getComponentInParent<RigidBody>();
    PhysicsWorld* world = services().physics;
    GameObject& mover = base ? base->gameObject() : what;
    std::vector<RigidBody*> load;
    if (base && world && base->isActiveAndEnabled()) load = world->loadOn(*base);
    if (world) world->noteOutsideMove();

    Transform& t = mover.transform();
    Vec3 oldPos = t.position();
    Quat oldRot = t.rotation();
    // World-space turn from the old pose to the new: going from no rotation to 90 degrees about y,
    // a crate at offset (1, 0, 0) ends at position + (0, 0, -1).
    Quat turn = rotation * glm::inverse(oldRot);
    // Poses relative to the mover are read before anything moves.
    struct Carried {
        RigidBody* body;
        Vec3 position;
        Quat rotation;
    };
    std::vector<Carried> carried;
    for (RigidBody* b : load) {
        const Transform& bt = b->transform();
        carried.push_back(
            {b, position + turn * (bt.position() - oldPos), glm::normalize(turn * bt.rotation())});
    }
    if (base && base->isActiveAndEnabled()) {
        base->teleport(position, rotation);
        base->setVelocity(Vec3(0.0f));
        base->setAngularVelocity(Vec3(0.0f));
    } else {
        t.setPositionAndRotation(position, rotation);
    }
    for (const Carried& c : carried) {
        c.body->teleport(c.position, c.rotation);
        c.body->setVelocity(Vec3(0.0f));
        c.body->setAngularVelocity(Vec3(0.0f));
    }
}

}  // namespace bh
