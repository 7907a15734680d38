// DeviceTilt: how far the device is turned like a steering wheel, where the platform tells it
// outside SDL's sensors (the browser's device orientation). SDL's accelerometer comes first.
#pragma once

namespace bh {

// The sideways component of gravity across the screen, in g (-1..1, right turn positive);
// false when the platform gives no such reading.
bool deviceTiltAcross(float& g);

}  // namespace bh
