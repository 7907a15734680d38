// GlWindow: the SDL2 window with its OpenGL 3.3 core context.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/render/WindowPlacement.h"
#include "platform/render/gl/UiRenderer.h"

namespace bh {

struct WindowOptions;

class GlWindow {
public:
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // The launcher and the game share one window: the first caller opens it, later ones get
    // the same. Null with `error` when SDL video or GL 3.3 is not available.
    static GlWindow* acquire(const WindowOptions& options, std::string& error);
    // Closes the shared window (and SDL's video and TTF).
    static void releaseShared();

    SDL_Window* sdl() const { return window_; }
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    // Pixels a point, the safe area's insets and touch, for laying out the interface.
    ScreenFacts screenFacts() const;
    void toggleFullscreen();
    // The game's own full-screen key: F11 on the desktop; F in the browser, whose F11 is the
    // browser's own. In the game a key the player has bound to an action works that instead.
    static SDL_Scancode fullScreenKey();
    // Vsync on for play; off for screenshots and benchmarks, which want frames as fast as they come.
    void setVsync(bool on);
    // The player's choice (window.json, --vsync or the options): remembered, and used at once
    // except in screenshot runs, which keep vsync off.
    bool vsyncChosen() const { return placement_.vsync; }
    void chooseVsync(bool on);
    void swap() { SDL_GL_SwapWindow(window_); }
    void setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

private:
    // The context the window asks for and whether the one it got will do (GlWindowTarget.cpp
    // on the desktop, web/GlWindowTarget.cpp in a page).
    static void askForContext();
    static bool contextIsEnough(std::string& error);
    GlWindow() = default;
    bool open(const WindowOptions& options, std::string& error);
    static bool onSomeDisplay(int x, int y);
    // Takes the window's size and place while it is a plain window (not full screen, not
    // maximised), so that full screen can be left again to where it was.
    void noteWindowedPlace();
    void setIcon(const std::string& path);
    void addControllerMappings(const std::string& path);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    bool remember_ = false;
    bool shooting_ = false;
    std::string dataDir_;
    WindowPlacement placement_;
};

}  // namespace bh
