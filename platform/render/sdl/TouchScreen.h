// TouchScreen: whether the player has a touch screen, for the hints that name on-screen controls.
#pragma once

namespace bh {

// True where a touch screen is known: SDL's touch devices, and in the browser also the page's
// own word (a phone's browser tells SDL of its screen only with the first touch).
bool touchScreenPresent();

}  // namespace bh
