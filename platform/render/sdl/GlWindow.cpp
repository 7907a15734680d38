// GlWindow: SDL start-up, the window, the GL context and its settings.
#include "platform/render/sdl/GlWindow.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/render/WindowPlacement.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/sdl/PageLife.h"
#include "platform/render/sdl/TouchScreen.h"
#include "platform/render/sdl/WindowApp.h"

namespace bh {

namespace {
// SDL's community list of controllers is about half a megabyte; an icon a few hundred kilobytes.
constexpr size_t kMaxControllerMappingBytes = 8u << 20;
constexpr size_t kMaxIconBytes = 4u << 20;
}  // namespace

namespace {
// The display a player pointed the game at is named back to them: "set DISPLAY" is no help when
// it is set and its server is gone or out of reach.
std::string noDisplayMessage(const std::string& detail) {
    auto named = [](const char* variable) -> std::string {
        const char* value = std::getenv(variable);
        if (!value || !*value) return {};
        std::string shown;
        for (const char* c = value; *c && shown.size() < 200; ++c)
            shown += (*c >= 0x20 && *c < 0x7f && *c != '"') ? *c : '?';
        return "\"" + shown + "\" (" + variable + ")";
    };
    std::string x = named("DISPLAY"), wayland = named("WAYLAND_DISPLAY");
    std::string why = detail.empty() ? "" : " (" + detail + ")";
    if (x.empty() && wayland.empty())
        return "no display: set DISPLAY or WAYLAND_DISPLAY, or run under xvfb-run" + why;
    std::string which = !x.empty() && !wayland.empty() ? x + " or " + wayland : x.empty() ? wayland : x;
    return "no display: cannot open the display " + which + why +
           "; is its server running and may this user reach it? (or run under xvfb-run)";
}

std::unique_ptr<GlWindow>& shared() {
    static std::unique_ptr<GlWindow> window;
    return window;
}
}  // namespace

GlWindow* GlWindow::acquire(const WindowOptions& options, std::string& error) {
    if (shared()) return shared().get();
    std::unique_ptr<GlWindow> w(new GlWindow());
    if (!w->open(options, error)) return nullptr;
    shared() = std::move(w);
    return shared().get();
}

void GlWindow::releaseShared() {
    shared().reset();
}

bool GlWindow::onSomeDisplay(int x, int y) {
    // A window left on a screen that is gone since opens centred on one that is there.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0 && x + 40 >= r.x && x + 40 < r.x + r.w && y + 20 >= r.y &&
            y + 20 < r.y + r.h)
            return true;
    }
    return false;
}

void GlWindow::noteWindowedPlace() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    SDL_GetWindowPosition(window_, &placement_.x, &placement_.y);
    SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
    placement_.known = true;
}

void GlWindow::setIcon(const std::string& path) {
    if (path.empty()) return;
    // Read whole and bounded first: SDL would open a pipe under the name and wait on it.
    std::string bytes, why;
    FileRead read = readRegularFile(path, kMaxIconBytes, bytes, why);
    if (read == FileRead::Missing) return;  // an install without the icon still plays
    if (read != FileRead::Ok) return logError("window icon: " + path + ": " + why);
    SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!icon) return logError("window icon: " + path + ": " + SDL_GetError());
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

GlWindow::~GlWindow() {
    if (window_ && remember_) {
        noteWindowedPlace();
        placement_.fullscreen = fullscreen_;
        std::string error;
        if (!saveWindowPlacement(dataDir_, placement_, error)) logError(error);
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (TTF_WasInit()) TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

bool GlWindow::open(const WindowOptions& options, std::string& error) {
    // Touch drives the game's pointer itself; mouse events made up from touches would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    // The game's own stop signals end it through its exit path, which saves the store.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = noDisplayMessage(SDL_GetError());
        return false;
    }
    // With no display SDL falls back to drivers that draw nowhere; a game nobody can see is no
    // use, unless someone asked for that driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && !(asked && *asked) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = noDisplayMessage("");
        return false;
    }
    // Controllers and sensors are welcome but not needed.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_InitSubSystem(SDL_INIT_SENSOR);
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start text drawing: ") + TTF_GetError();
        return false;
    }
    askForContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // A screenshot must be exactly the asked size, so it never starts full screen.
    remember_ = options.screenshotPath.empty() && !options.dataDir.empty();
    dataDir_ = options.dataDir;
    if (remember_) placement_ = loadWindowPlacement(options.dataDir);
    std::error_code ec;
    if (!remember_ || !std::filesystem::exists(std::filesystem::path(options.dataDir) / "window.json", ec)) {
        placement_.width = options.width;
        placement_.height = options.height;
    }
    if (options.vsync >= 0) placement_.vsync = options.vsync == 1;
    fullscreen_ = (options.fullscreen || placement_.fullscreen) && options.screenshotPath.empty();
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (placement_.known && onSomeDisplay(placement_.x, placement_.y)) {
        x = placement_.x;
        y = placement_.y;
    }
    window_ = SDL_CreateWindow("Boxhaul", x, y, std::max(placement_.width, WindowPlacement::kMinWidth),
                               std::max(placement_.height, WindowPlacement::kMinHeight), flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("OpenGL 3.3 core is not available: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (!contextIsEnough(error)) return false;
    shooting_ = !options.screenshotPath.empty();
    setVsync(!shooting_ && placement_.vsync);
    setIcon(options.iconPath);
    if (!options.controllerMappings.empty()) addControllerMappings(options.controllerMappings);
    return true;
}

void GlWindow::addControllerMappings(const std::string& path) {
    // The player's own file: a pipe or a huge file under its name must not hold up the start.
    std::string text, why;
    FileRead read = readRegularFile(path, kMaxControllerMappingBytes, text, why);
    if (read == FileRead::Missing) return;
    if (read != FileRead::Ok) return logError("controllers: " + path + ": " + why + "; the file is not used");
    if (SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())),
                                            1) < 0)
        logError("controllers: " + path + ": " + SDL_GetError());
}

void GlWindow::setVsync(bool on) {
    if (!on) {
        SDL_GL_SetSwapInterval(0);
        return;
    }
    // Adaptive vsync where the driver has it, else plain.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
}

void GlWindow::chooseVsync(bool on) {
    placement_.vsync = on;
    if (!shooting_) setVsync(on);
}

void GlWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

ScreenFacts GlWindow::screenFacts() const {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    drawableSize(dw, dh);
    windowSize(ww, wh);
    SafeInsets insets = pageSafeInsets();
    ScreenFacts facts;
    facts.pixelsPerPoint = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    facts.insetLeft = insets.left;
    facts.insetTop = insets.top;
    facts.insetRight = insets.right;
    facts.insetBottom = insets.bottom;
    facts.touch = touchScreenPresent();
    return facts;
}

}  // namespace bh
