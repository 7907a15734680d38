// PageLife: what the page around the browser build tells the game of the player's attention
// (a hidden page, a phone held upright), the screen's safe area, and the screen lock the game
// holds off while the player drives. The desktop has no page: there the player is always
// here, the whole window is safe, and SDL keeps the screen saver off by itself.
#pragma once

namespace bh {

struct PageAttention {
    bool awayNow = false;  // the page is hidden or the phone is held upright
    bool wasAway = false;  // it was, at some moment since the last call (a hidden page gets no frames)
};
PageAttention pageAttention();

// The screen's edges no control should reach into (notches, rounded corners, the home bar),
// in window points.
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};
SafeInsets pageSafeInsets();

// True while the player drives, so the screen stays on.
void keepScreenOn(bool on);

// Counts a frame drawn to the page (for the page's tests: nothing is drawn while away).
void countDrawnFrame();

}  // namespace bh
