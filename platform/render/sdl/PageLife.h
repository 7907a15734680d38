// PageLife: what the page around the browser build tells the game of the player's attention
// (a hidden page, a phone held upright), the screen's safe area, the density its canvas is
// drawn at, and the screen lock the game holds off while the player drives. The desktop has no page: there
// the player is always here, the whole window is safe, and SDL keeps the screen saver off by itself.
#pragma once

#include "platform/render/SceneResolution.h"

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

// The drawing buffer's density: the most pixels a point it is drawn at, whether the platform
// can draw it at fewer (the page's canvas can; a desktop window's buffer is what it is), and
// how the picture follows the frame time there.
struct BufferDensity {
    float most = 1;
    bool follows = false;
    ResolutionPolicy policy;
};
BufferDensity bufferDensity(float pixelsPerPoint);
// Draws the buffer at `pixelsPerPoint` from the next frame on, where it follows.
void chooseBufferDensity(float pixelsPerPoint);

// True while the player drives, so the screen stays on.
void keepScreenOn(bool on);

// Counts a frame drawn to the page, its scene drawn at `sceneShare` of the buffer's size, its
// smallest text so many points tall (for the page's tests and benchmark: nothing is drawn while
// away; the share a phone settles at; text big enough to read).
void countDrawnFrame(float sceneShare, float smallestTextPoints);
// The smallest text of the last drawn frame, in points; the page's width in points.
float lastSmallestTextPoints();
double pagePointsWide();

}  // namespace bh
