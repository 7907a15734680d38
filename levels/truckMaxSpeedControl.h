// truckMaxSpeedControl: holds the truck under a per-axis speed limit by braking its velocity.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {
class RigidBody;
}

class truckMaxSpeedControl : public bh::Component {
public:
    bh::Vec3 speedvehicle{0.0f};  // the velocity seen in the last frame; nobody reads it
    float kp = 10.0f;             // limit per world axis, distance units per second

    // Looked up or kept by the governor itself (registered as private).
    bh::RigidBody* rbdy = nullptr;
    float xn = 0.0f;
    float yn = 0.0f;
    float zn = 0.0f;

    void onStart() override;
    void update() override;
};
