// TouchScreen in the browser: SDL's touch devices or the page's count of touch points.
#include "platform/render/sdl/TouchScreen.h"

#include <SDL.h>
#include <emscripten.h>

namespace bh {

namespace {
// clang-format off
EM_JS(int, pageTouchPoints, (), { return navigator.maxTouchPoints || 0; });
// clang-format on
}  // namespace

bool touchScreenPresent() {
    return SDL_GetNumTouchDevices() > 0 || pageTouchPoints() > 0;
}

}  // namespace bh
