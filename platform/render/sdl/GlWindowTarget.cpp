// What the desktop window asks of the driver: OpenGL 3.3 core, and full screen by SDL.
#include "platform/render/gl/Gl.h"
#include "platform/render/sdl/GlWindow.h"

namespace bh {

void GlWindow::askForContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

bool GlWindow::contextIsEnough(std::string& error) {
    if (epoxy_gl_version() >= 33) return true;
    error = "OpenGL 3.3 core is not available (the driver offers " + std::to_string(epoxy_gl_version() / 10) +
            "." + std::to_string(epoxy_gl_version() % 10) + ")";
    return false;
}

void GlWindow::toggleFullscreen() {
    // Full screen may have been left without us (the window manager).
    fullscreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!fullscreen_) noteWindowedPlace();
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

SDL_Scancode GlWindow::fullScreenKey() {
    return SDL_SCANCODE_F11;
}

}  // namespace bh
