// What the page's window asks of the browser: WebGL 2, and the page's own full screen.
#include <emscripten.h>

#include "platform/render/sdl/GlWindow.h"

namespace bh {

namespace {
// The page's own full screen, as its button takes it (the whole page, so its overlays stay);
// the browser still counts the key press as the gesture it asks for.
// clang-format off
EM_JS(void, togglePageFullscreen, (), {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.getElementById("fullscreen").click();
});
// clang-format on
}  // namespace

// WebGL 2, which is OpenGL ES 3.0.
void GlWindow::askForContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

// A page that gave a WebGL 2 context gave all of it.
bool GlWindow::contextIsEnough(std::string&) {
    return true;
}

void GlWindow::toggleFullscreen() {
    togglePageFullscreen();
}

SDL_Scancode GlWindow::fullScreenKey() {
    return SDL_SCANCODE_F;
}

}  // namespace bh
