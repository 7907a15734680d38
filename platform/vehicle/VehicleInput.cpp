// The input selection table of the vehicle controller.
#include "platform/vehicle/VehicleInput.h"

#include <algorithm>

namespace bh {

// Picks one throttle and one steering value from the sources the flags allow; under touch controls
// the wheel outranks tilt, and tilt outranks the arrows. Disabled input returns zeros.
VehicleControls selectVehicleControls(const VehicleFlags& flags, const VehicleInputSources& in) {
    VehicleControls out;
    if (!flags.inputEnabled) return out;
    if (!flags.touchControls) {
        out.throttle = in.vertical;
        out.steer = in.horizontal;
    } else {
        out.throttle = (in.gas ? 1.0f : 0.0f) - (in.brake ? 1.0f : 0.0f);
        if (flags.wheelSteering)
            out.steer = in.wheel;
        else if (flags.tiltSteering && in.tiltReading)
            out.steer = in.tilt;
        else if (flags.tiltSteering)
            out.steer = in.right || in.left ? (in.right ? 1.0f : 0.0f) - (in.left ? 1.0f : 0.0f) : in.tilt;
        else
            out.steer = (in.right ? 1.0f : 0.0f) - (in.left ? 1.0f : 0.0f);
        // Keys and sticks join in where the screen gives nothing.
        if (flags.keysWithTouch) {
            // Gas and brake held together also cancel to exactly 0, so the vertical axis decides
            // the throttle then.
            if (out.throttle == 0) out.throttle = in.vertical;
            if (out.steer == 0) out.steer = in.horizontal;
        }
    }
    // Sources are not range-checked earlier, so an axis at 1.5 leaves as 1.
    out.throttle = std::clamp(out.throttle, -1.0f, 1.0f);
    out.steer = std::clamp(out.steer, -1.0f, 1.0f);
    return out;
}

}  // namespace bh
