// mainCameraRotation: turns its object about its own position by a fixed step each frame.
#include "shell/mainCameraRotation.h"

#include "platform/core/Registry.h"
#include "platform/core/Transform.h"

BH_REGISTER(mainCameraRotation) {
    c.field("rot", &mainCameraRotation::rot);
}

void mainCameraRotation::onStart() {
    rot = bh::Vec3(0.0f, 1.0f, 0.0f);
}

// The step is per frame, not per second: the spin follows the frame rate, as it always has.
void mainCameraRotation::update() {
    bh::Transform& t = transform();
    t.rotateAround(t.position(), rot, 0.001f);
}
