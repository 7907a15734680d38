// Which input drives a vehicle: the controller's four flags choose among the sources.
#pragma once

namespace bh {

struct VehicleFlags {
    bool inputEnabled = true;
    bool touchControls = true;
    bool tiltSteering = false;
    bool wheelSteering = false;
    bool keysWithTouch = false;  // the axes drive too while touchControls is set
};

// Everything the player could be doing this step.
struct VehicleInputSources {
    float vertical = 0;                                            // "Vertical" axis, -1..1
    float horizontal = 0;                                          // "Horizontal" axis, -1..1
    float tilt = 0;                                                // device tilt, -1..1
    float wheel = 0;                                               // on-screen steering wheel, -1..1
    bool gas = false, brake = false, left = false, right = false;  // on-screen pedals and arrows
    // Tilt steering with no reading from a sensor (none, a denied permission, a desktop) would
    // leave the player unable to steer: the arrows steer then, and Q / E's lean where they give
    // nothing.
    bool tiltReading = true;
};

// Throttle -1..1 (below 0: brake, then reverse) and steering -1 (left) .. 1 (right).
struct VehicleControls {
    float throttle = 0;
    float steer = 0;
};

VehicleControls selectVehicleControls(const VehicleFlags& flags, const VehicleInputSources& in);

}  // namespace bh
