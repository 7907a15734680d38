// PageLife in the browser: the page's script (boxhaul-page.js) keeps boxhaulAway, the safe area
// and the screen's wake lock; the game reads and sets them once a frame.
//
// The canvas's buffer: SDL sizes it at the page's size times the pixel ratio the browser
// library's emscripten_get_device_pixel_ratio returns, replaced here. A phone's full ratio (3)
// would be nine pixels for each point, more than the software and phone GPUs the game meets can
// fill at a playable rate: the buffer keeps at most two pixels a point and at most a full-HD
// screen's pixels, never less than one pixel a point, and within that the density the game
// chooses from its frame time (SceneResolution).
#include "platform/render/sdl/PageLife.h"

#include <emscripten.h>

#include <algorithm>

namespace bh {

namespace {
double drawnFrames = 0;
double lastSceneShare = 1;
float smallestText = 0;

// The bodies are JavaScript, which the formatter would mangle.
// clang-format off
EM_JS(int, pageAwayBits, (), {
    const now = window.boxhaulAway === true;
    const seen = window.boxhaulAwaySeen !== false;
    window.boxhaulAwaySeen = true;
    return (now ? 1 : 0) | (!seen ? 2 : 0);
});
EM_JS(double, pageSafeInset, (int side), {
    const s = window.boxhaulSafeArea;
    return Array.isArray(s) && typeof s[side] === "number" && isFinite(s[side]) ? Math.max(0, s[side]) : 0;
});
EM_JS(double, mostPixelRatio, (), {
    const ratio = (typeof devicePixelRatio === "number" && devicePixelRatio > 0) ? devicePixelRatio : 1;
    const points = Math.max(1, window.innerWidth * window.innerHeight);
    return Math.max(1, Math.min(ratio, 2, Math.sqrt((1920 * 1080) / points)));
});
EM_JS(double, chosenPixelRatio, (), {
    const chosen = window.boxhaulDensity;
    return typeof chosen === "number" && chosen >= 1 ? chosen : 1e9;
});
// SDL takes a new ratio on the page's next resize event.
EM_JS(void, choosePixelRatio, (double ratio), {
    if (window.boxhaulDensity === ratio) return;
    window.boxhaulDensity = ratio;
    window.dispatchEvent(new Event("resize"));
});
EM_JS(void, noteBuffer, (), {
    const c = Module.canvas;
    if (c) window.boxhaulBuffer = [c.width, c.height];
});
EM_JS(double, pageWidth, (), { return Module.canvas ? Module.canvas.clientWidth : window.innerWidth; });
EM_JS(void, pageDriving, (int on), {
    if (typeof window.boxhaulDriving === "function") window.boxhaulDriving(on !== 0);
});
// clang-format on
}  // namespace

PageAttention pageAttention() {
    int bits = pageAwayBits();
    return {(bits & 1) != 0, (bits & 3) != 0};
}

SafeInsets pageSafeInsets() {
    return {static_cast<float>(pageSafeInset(0)), static_cast<float>(pageSafeInset(1)),
            static_cast<float>(pageSafeInset(2)), static_cast<float>(pageSafeInset(3))};
}

BufferDensity bufferDensity(float) {
    return {static_cast<float>(mostPixelRatio()), true, ResolutionPolicy::page()};
}

void chooseBufferDensity(float pixelsPerPoint) {
    choosePixelRatio(pixelsPerPoint);
}

float lastSmallestTextPoints() {
    return smallestText;
}

double pagePointsWide() {
    return pageWidth();
}

void keepScreenOn(bool on) {
    pageDriving(on ? 1 : 0);
}

void countDrawnFrame(float sceneShare, float smallestTextPoints) {
    drawnFrames += 1;
    lastSceneShare = sceneShare;
    smallestText = smallestTextPoints;
    noteBuffer();
}

}  // namespace bh

// Replaces the browser library's own (SDL asks it whenever the page's size changes).
extern "C" double emscripten_get_device_pixel_ratio(void) {
    return std::min(bh::mostPixelRatio(), bh::chosenPixelRatio());
}

// The frames drawn to the page so far.
extern "C" EMSCRIPTEN_KEEPALIVE double boxhaul_drawn() {
    return bh::drawnFrames;
}

// The share of the buffer's width and height the last drawn frame's scene took.
extern "C" EMSCRIPTEN_KEEPALIVE double boxhaul_scene_share() {
    return bh::lastSceneShare;
}
