// WindowApp: the windowed game loop: events, one engine tick, sound, drawing, screenshots.
#include "platform/render/sdl/WindowApp.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/ads/LocalAdService.h"
#include "platform/audio/sdl/SdlAudio.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyBindings.h"
#include "platform/render/VsyncOption.h"
#include "platform/render/gl/GameRenderer.h"
#include "platform/render/sdl/FrameLoop.h"
#include "platform/render/sdl/FramePacer.h"
#include "platform/render/sdl/GlWindow.h"
#include "platform/render/sdl/PageLife.h"
#include "platform/render/sdl/PageProbe.h"
#include "platform/render/sdl/Recorder.h"
#include "platform/render/sdl/Screenshot.h"
#include "platform/render/sdl/SdlInput.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/StopSignal.h"

namespace bh {

namespace {
constexpr int kExitDataFault = 2;

// A display that goes away ends the process from inside the window library (it exits without
// coming back); what the player has won since the last save is written on that way out.
void saveOnExit() {
    if (SettingsStore* s = services().settings) s->saveIfDirty();
}

// While a full-screen advert or the debugger is up, the pointer and the back key belong to
// it: the close control, a tap on the advert. True when the event was used.
bool adTakes(const SDL_Event& e, LocalAdService* ads, const GameRenderer& renderer, Vec2 pixelsPerPoint) {
    if (!ads || !ads->showingFullScreen()) return false;
    const AdOverlayHits& hits = renderer.adHits();
    const CanvasPlacement& placement = renderer.placement();
    auto at = [&](float x, float y) { return placement.toReference(Vec2(x, y) * pixelsPerPoint); };
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                ads->close();
            return e.key.keysym.scancode != GlWindow::fullScreenKey();
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP: {
            Vec2 p =
                e.type == SDL_FINGERUP
                    ? placement.toReference(Vec2(e.tfinger.x * static_cast<float>(placement.windowWidth),
                                                 e.tfinger.y * static_cast<float>(placement.windowHeight)))
                    : at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (hits.closeShown && hits.close.contains(p))
                ads->close();
            else if (hits.creativeShown && hits.creative.contains(p))
                ads->click();
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

// The full-screen key, unless the player has bound it to an action (the browser's F may be).
bool takesFullScreen(const SDL_KeyboardEvent& k) {
    SDL_Scancode code = k.keysym.scancode;
    if (k.repeat || code != GlWindow::fullScreenKey()) return false;
    return code == SDL_SCANCODE_F11 || keyOfScancode(services().settings, code) == Key::Count;
}

// One windowed run: everything that holds GL objects or devices lives in here, so it is gone
// before the window. frame() is one turn of the loop; false ends the run with exitCode.
struct WindowLoop {
    WindowLoop(Engine& e, const WindowOptions& o, GlWindow* w)
        : engine(e), options(o), window(w), input(e, o.recorder), audio(e.audio()) {}

    Engine& engine;
    WindowOptions options;
    GlWindow* window;
    GameRenderer renderer;
    SdlInput input;
    SdlAudio audio;
    LocalAdService* ads = dynamic_cast<LocalAdService*>(engine.ads());
    std::string error;
    const bool shooting = !options.screenshotPath.empty();
    // A recording must replay frame for frame, and a screenshot must show the same frame every
    // time: both step the game by the fixed frame time instead of the clock.
    const bool fixedFrames = shooting || options.recorder;
    const long targetFrame = std::max(options.screenshotFrame, 1);
    // A recording steps the game by the fixed step: the frames are held to real time, so the
    // player drives the game at its own speed whatever the display's rate.
    FramePacer pacer{Time::kFixedStep};
    // Why the player is away: the window lost focus or was minimised, or the page around the
    // browser build is hidden or held upright. Any of them holds the game.
    enum Away : unsigned { kFocus = 1, kPage = 2 };
    unsigned away = 0;
    int exitCode = 0;
    long frame = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());

    // The options' vsync row writes the store; the window takes the change at once. At the
    // start a --vsync given on the command line goes into the store, and so does the window's
    // remembered choice when the store has none yet.
    void followVsyncOption() {
        if (shooting) return;
        SettingsStore& s = engine.settings();
        bool chosen = window->vsyncChosen();
        if (!vsyncSeen && (options.vsync >= 0 || !s.hasKey(kVsyncKey))) {
            if (!s.hasKey(kVsyncKey) || (s.getInt(kVsyncKey) != 0) != chosen)
                s.setInt(kVsyncKey, chosen ? 1 : 0);
        } else if ((s.getInt(kVsyncKey) != 0) != chosen) {
            window->chooseVsync(!chosen);
        }
        vsyncSeen = true;
    }
    bool vsyncSeen = false;
    float lastPixelsPerPoint = 1;

    bool step() {
        // The buffer's density the last frame's time chose takes effect before this frame reads
        // the window's size, so that no frame is drawn at a size the buffer no longer has.
        const BufferDensity density = bufferDensity(lastPixelsPerPoint);
        if (density.follows) chooseBufferDensity(renderer.resolution().density());
        int dw = 0, dh = 0, ww = 0, wh = 0;
        window->drawableSize(dw, dh);
        window->windowSize(ww, wh);
        Vec2 pixelsPerPoint(static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)),
                            static_cast<float>(dh) / static_cast<float>(std::max(wh, 1)));
        lastPixelsPerPoint = pixelsPerPoint.x;
        // The layouts follow the window's real size and safe area (set before the events, which
        // hit-test the controls where they will be drawn).
        ScreenFacts facts = window->screenFacts();
        CanvasPlacement placement = CanvasPlacement::fit(dw, dh, facts);
        setUiScreen(placement.screen);
        renderer.setScreenFacts(facts);

        bool running = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                running = false;
            } else if (e.type == SDL_WINDOWEVENT) {
                Uint8 w = e.window.event;
                if (!shooting && (w == SDL_WINDOWEVENT_FOCUS_LOST || w == SDL_WINDOWEVENT_MINIMIZED))
                    leave(kFocus);
                else if (!shooting && (w == SDL_WINDOWEVENT_FOCUS_GAINED || w == SDL_WINDOWEVENT_RESTORED))
                    comeBack(kFocus);
            } else if (e.type == SDL_KEYDOWN && takesFullScreen(e.key)) {
                window->toggleFullscreen();
            } else if (!adTakes(e, ads, renderer, pixelsPerPoint)) {
                input.handle(e, placement, pixelsPerPoint);
            }
        }
        // A page that was hidden or held upright pauses the game the same way (in screenshot
        // runs too: a page's tests hide it on purpose, and nothing else does).
        PageAttention page = pageAttention();
        if (page.wasAway) leave(kPage);
        if (!page.awayNow) comeBack(kPage);
        if (stopSignal()) {
            exitCode = exitCodeOfSignal(stopSignal());
            return false;
        }
        if (!running) return false;

        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        // What the last frame really took chooses the scene's share of the next (in
        // screenshot runs too, whose frames come back to back: benchmarks time them).
        renderer.frameTook(dt, density);
        if (fixedFrames) dt = Time::kFixedStep;
        dt = std::clamp(dt, 0.0f, 0.1f);

        input.frame(dt);
        engine.tick(dt);
        followVsyncOption();
        if (options.recorder) options.recorder->frameDone();
        if (engine.failed()) {
            exitCode = kExitDataFault;
            return false;
        }
        if (engine.quitRequested()) return false;
        audio.update(away != 0);
        keepScreenOn(away == 0 && !engine.time().paused && engine.ui().driving());

        // Nobody sees a hidden page or one held upright behind its hint: nothing is drawn.
        if (away & kPage) {
            restBetweenFrames(20);
            return true;
        }
        renderer.draw(engine, dw, dh);
        countDrawnFrame(renderer.sceneShare(),
                        static_cast<float>(renderer.smallestText()) / pixelsPerPoint.y);
        ++frame;
        if (shooting && frame >= targetFrame) {
            if (!saveScreenshot(options.screenshotPath, dw, dh, error)) {
                logError(error);
                exitCode = kExitNoDisplay;
            }
            return false;
        }
        window->swap();
        if (away) restBetweenFrames(20);  // nothing moves; spare the machine
        if (options.recorder) {
            double seconds = static_cast<double>(SDL_GetPerformanceCounter()) / ticksPerSecond;
            if (int rest = pacer.restAfterFrame(seconds); rest > 0) restBetweenFrames(rest);
        }
        return true;
    }

    // Every way of leaving goes through the engine's one entry (Engine::playerAway), once, and
    // the game runs again only when the player is back from all of them.
    void leave(unsigned why) {
        if (!away) {
            engine.playerAway();
            input.releaseAll();
        }
        away |= why;
    }
    void comeBack(unsigned why) {
        if (!(away & why)) return;
        away &= ~why;
        if (!away) engine.playerBack();
    }
};
}  // namespace

void runWindowed(Engine& engine, const WindowOptions& options, std::function<void(int)> then) {
    std::string error;
    GlWindow* window = GlWindow::acquire(options, error);
    if (!window) {
        logError(error);
        then(kExitNoDisplay);
        return;
    }
    static bool saveRegistered = false;
    if (!saveRegistered) std::atexit(saveOnExit);
    saveRegistered = true;
    auto loop = std::make_shared<WindowLoop>(engine, options, window);
    if (!loop->renderer.init(error)) {
        logError(error);
        loop.reset();
        GlWindow::releaseShared();
        then(kExitNoDisplay);
        return;
    }
    window->setTitle("Boxhaul");
    offerEngineToPage(&engine);
    // The frames only borrow the loop: `done` owns it and ends it before the window goes.
    auto* frames = loop.get();
    runFrames([frames] { return frames->step(); },
              [loop = std::move(loop), then]() mutable {
                  offerEngineToPage(nullptr);
                  int code = loop->exitCode;
                  loop.reset();
                  GlWindow::releaseShared();
                  then(code);
              },
              frames->shooting);
}

}  // namespace bh
