// PageLife in the browser: the page's script (boxhaul-page.js) keeps boxhaulAway, the safe area
// and the screen's wake lock; the game reads and sets them once a frame.
#include "platform/render/sdl/PageLife.h"

#include <emscripten.h>

namespace bh {

namespace {
double drawnFrames = 0;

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

void keepScreenOn(bool on) {
    pageDriving(on ? 1 : 0);
}

void countDrawnFrame() {
    drawnFrames += 1;
}

}  // namespace bh

// The frames drawn to the page so far.
extern "C" EMSCRIPTEN_KEEPALIVE double boxhaul_drawn() {
    return bh::drawnFrames;
}
