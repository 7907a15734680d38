// DeviceTilt in the browser: the page keeps the latest device orientation reading (see
// boxhaul-page.js, which asks for it on the first touch where the browser wants a gesture).
#include "platform/render/sdl/DeviceTilt.h"

#include <emscripten.h>

namespace bh {

namespace {
// NaN while the browser has given no reading.
// The body is JavaScript, which the formatter would mangle (=== is no C++ token).
// clang-format off
EM_JS(double, pageTiltAcross, (), {
    const t = window.boxhaulTilt;
    return typeof t === "number" && isFinite(t) ? t : NaN;
});
// clang-format on
}  // namespace

bool deviceTiltAcross(float& g) {
    double t = pageTiltAcross();
    if (t != t) return false;
    g = static_cast<float>(t);
    return true;
}

}  // namespace bh
