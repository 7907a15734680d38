// Moving a body together with its load: what the autopilot's `place` does.
#pragma once

#include "platform/core/Math.h"

namespace bh {

class GameObject;

// Moves the object that owns `what`'s rigid body (`what` itself when it has none) onto the
// given world pose, with every dynamic body resting on it (touching it directly or through
// other such bodies), keeping their poses relative to it; all their velocities become zero.
void placeWithLoad(GameObject& what, Vec3 position, Quat rotation);

}  // namespace bh
