// Keeps the shown steering control in step with the truck's steering flags.
#include "levels/SteeringControlsView.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleController.h"

// Polls the truck's steering flags every frame and turns them into visibility for the four
// controls, so a flag changed anywhere shows up here without a notification.
BH_REGISTER(SteeringControlsView) {
    c.field("vehicle", &SteeringControlsView::vehicle)
        .field("arrows", &SteeringControlsView::arrows)
        .field("wheel", &SteeringControlsView::wheel)
        .field("tiltHint", &SteeringControlsView::tiltHint)
        .field("pedals", &SteeringControlsView::pedals);
}

void SteeringControlsView::update() {
    if (!vehicle) return;
    const bool wheelOn = vehicle->wheelSteering;
    const bool tiltOn = !wheelOn && vehicle->tiltSteering;
    const bool touch = vehicle->touchControls;
    // Tilt that no sensor has read steers by the arrows (the vehicle's own rule): show them,
    // and leave the tilt line to the instructions, which say why.
    const bool tiltRead = bh::services().input && bh::services().input->devices().tiltSensor;
    if (wheel) wheel->setActive(touch && wheelOn);
    if (arrows) arrows->setActive(touch && !wheelOn && (!tiltOn || !tiltRead));
    if (tiltHint) tiltHint->setActive(touch && tiltOn && tiltRead);
    if (pedals) pedals->setActive(touch);
}
