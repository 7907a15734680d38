// The drawing buffer's density in the browser. SDL sizes the canvas's buffer at the page's size
// times the pixel ratio this returns; a phone's full ratio (3) would be nine pixels for each
// point, more than the software and phone GPUs the game meets can fill at a playable rate. The
// buffer keeps at most two pixels a point and at most a full-HD screen's pixels, never less than
// one pixel a point; the 3D scene is drawn sharper or softer within that by its frame time
// (platform/render/gl/SceneResolution.h), the text and controls always at the buffer's density.
#include <emscripten.h>

// clang-format off
EM_JS(double, cappedPixelRatio, (), {
    const ratio = (typeof devicePixelRatio === "number" && devicePixelRatio > 0) ? devicePixelRatio : 1;
    const points = Math.max(1, window.innerWidth * window.innerHeight);
    const full = Math.sqrt((1920 * 1080) / points);
    return Math.max(1, Math.min(ratio, 2, full));
});
// clang-format on

// Replaces the browser library's own (SDL asks it whenever the page's size changes).
extern "C" double emscripten_get_device_pixel_ratio(void) {
    return cappedPixelRatio();
}
