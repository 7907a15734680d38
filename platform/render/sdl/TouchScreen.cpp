// TouchScreen on the desktop: the touch devices SDL found.
#include "platform/render/sdl/TouchScreen.h"

#include <SDL.h>

namespace bh {

bool touchScreenPresent() {
    return SDL_GetNumTouchDevices() > 0;
}

}  // namespace bh
