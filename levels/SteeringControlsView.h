// SteeringControlsView: shows the on-screen steering control that the truck actually listens to.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
class VehicleController;
}  // namespace bh

// The controller switches steering by flags only; without this the arrows and the wheel would
// both stay on screen whatever the chosen steering type.
class SteeringControlsView : public bh::Component {
public:
    bh::VehicleController* vehicle = nullptr;
    bh::GameObject* arrows = nullptr;  // left and right buttons
    bh::GameObject* wheel = nullptr;   // the steering wheel
    bh::GameObject* tiltHint = nullptr;
    bh::GameObject* pedals = nullptr;  // gas and brake; hidden once a keyboard or pad drives

    void update() override;
};
