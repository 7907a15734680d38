// Placement without physics contacts yet: moves the object alone.
#include "platform/physics/Placement.h"

#include "platform/core/GameObject.h"

namespace bh {

void placeWithLoad(GameObject& what, Vec3 position, Quat rotation) {
    what.transform().setPositionAndRotation(position, rotation);
}

}  // namespace bh
