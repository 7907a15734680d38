// LauncherKeys: which way a key moves the launcher's selected card.
#pragma once

#include <SDL.h>

namespace bh {

// -1 back, 1 on, 0 when the key moves nothing. Tab moves on and Shift+Tab back, as in the
// game's own menus; the arrows and A / D move as they point.
inline int launcherMoveOfKey(SDL_Scancode code, Uint16 mod) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            return -1;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            return 1;
        case SDL_SCANCODE_TAB:
            return (mod & KMOD_SHIFT) ? -1 : 1;
        default:
            return 0;
    }
}

}  // namespace bh
