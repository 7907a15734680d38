// DeviceTilt on the desktop: nothing beyond SDL's own sensors.
#include "platform/render/sdl/DeviceTilt.h"

namespace bh {

bool deviceTiltAcross(float&) {
    return false;
}

}  // namespace bh
