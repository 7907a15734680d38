// Launcher: the first screen of a plain `boxhaul`: the ways to play of the games index, the
// last one picked ready to go again.
#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/data/GamesIndex.h"
#include "platform/engine/KeyBindings.h"
#include "platform/render/LauncherChoice.h"
#include "platform/render/LauncherHint.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/render/sdl/FrameLoop.h"
#include "platform/render/sdl/GlWindow.h"
#include "platform/render/sdl/LauncherKeys.h"
#include "platform/render/sdl/Screenshot.h"
#include "platform/render/sdl/TouchScreen.h"
#include "platform/render/sdl/WindowApp.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/StopSignal.h"
#include "platform/system/System.h"
#include "platform/ui/Language.h"

namespace bh {

namespace {
// A card of the index plus whether its game file was found at start. A card that is not installed
// is still drawn, greyed and without a Play button, but move() and cardAt() pass over it.
struct Card : GameCard {
    bool installed = true;
};

const Vec4 kWhite{1, 1, 1, 1};
const Vec4 kInk{0.12f, 0.14f, 0.19f, 1};
const Vec4 kAccent{1.0f, 0.78f, 0.18f, 1};

// Cards are 340 wide with 60 between them, centred in the reference width.
Rect cardRect(int i, int count, int selected) {
    // Each card takes 400 units and the last one has no gap after it: three cards span 3 * 400 -
    // 60 = 1140, and half of what remains goes to the left. The selected card sits 10 higher, so
    // drawing and hit testing must pass the same `selected`.
    float left = (kReferenceWidth - (static_cast<float>(count) * 400.0f - 60.0f)) / 2;
    Rect r{left + static_cast<float>(i) * 400.0f, 226, 340, 376};
    if (i == selected) r.y -= 10;
    return r;
}

// Paints from back to front: the road and the ground cover the lower parts of the hill circles.
// Sky, road and ground span the whole window rather than the reference width, so no bare strips
// show beside the canvas.
void drawBackdrop(UiRenderer& ui, double t) {
    Rect win = ui.placement().windowInReference();
    ui.gradient(win, Vec4(0.20f, 0.42f, 0.72f, 1), Vec4(0.62f, 0.80f, 0.93f, 1));
    // Distant and near hills, a dirt road and a small truck rolling along it.
    for (int i = 0; i < 5; ++i) {
        float x = -200.0f + static_cast<float>(i) * 380.0f;
        ui.circle({x, 560, 700, 700}, Vec4(0.34f, 0.55f, 0.42f, 1));
    }
    for (int i = 0; i < 4; ++i) {
        float x = -100.0f + static_cast<float>(i) * 470.0f;
        ui.circle({x, 600, 620, 620}, Vec4(0.27f, 0.47f, 0.25f, 1));
    }
    ui.fill({win.x, 662, win.w, 38}, Vec4(0.55f, 0.46f, 0.34f, 1));
    ui.fill({win.x, 700, win.w, win.y + win.h - 700}, Vec4(0.22f, 0.40f, 0.2f, 1));
    // The truck runs from 100 units left of the window to 100 right of it, then wraps. Being 56
    // wide, it is out of sight at the jump. At 70 units a second, a window 1200 units wide gives a
    // span of 1400 and a lap of 20 seconds.
    float span = win.w + 200;
    float x = win.x - 100 + static_cast<float>(std::fmod(t * 70.0, static_cast<double>(span)));
    ui.icon({x, 620, 56, 56}, "truck", Vec4(0.86f, 0.25f, 0.2f, 1));
}

void drawCard(UiRenderer& ui, const Card& c, Rect r, bool selected, bool last, bool hovered) {
    ui.shadow({r.x, r.y + (selected ? 14.0f : 8.0f), r.w, r.h}, Vec4(0, 0, 0, selected ? 0.35f : 0.25f), 24,
              selected ? 22 : 14);
    ui.fill(r, Vec4(0.98f, 0.98f, 0.99f, c.installed ? 1.0f : 0.75f), 24);
    Rect band{r.x, r.y, r.w, 150};
    Vec4 col = c.installed ? c.colour : Vec4(0.6f, 0.62f, 0.66f, 1);
    ui.gradient(band, Vec4(glm::mix(Vec3(col), Vec3(1), 0.15f), 1), col, 24);
    ui.fill({r.x, r.y + 120, r.w, 30}, col);  // squares the band's lower corners
    ui.circle({r.x + r.w / 2 - 52, r.y + 24, 104, 104}, Vec4(1, 1, 1, 0.22f));
    ui.icon({r.x + r.w / 2 - 34, r.y + 42, 68, 68}, c.icon, kWhite);
    if (last) {
        Rect badge{r.x + r.w - 132, r.y + 14, 118, 30};
        ui.fill(badge, Vec4(0, 0, 0, 0.28f), 15);
        ui.text(badge, translate("Last played"), 16, kWhite, 1, true);
    }
    ui.text({r.x + 20, r.y + 166, r.w - 40, 46}, translate(c.title), 34, kInk, 1, true);
    ui.text({r.x + 26, r.y + 212, r.w - 52, 76}, translate(c.installed ? c.blurb : "Not installed"), 18,
            Vec4(0.35f, 0.38f, 0.45f, 1), 1, false);
    Rect play{r.x + 70, r.y + r.h - 74, r.w - 140, 54};
    if (c.installed) {
        Vec4 pill = selected ? kAccent : Vec4(0.9f, 0.91f, 0.94f, 1);
        // Pointer movement also selects the card under it, so this shade shows only when a key or
        // controller has since moved the selection away from a resting pointer.
        if (hovered && !selected) pill = Vec4(0.84f, 0.86f, 0.9f, 1);
        ui.fill(play, pill, 28);
        ui.icon({play.x + 30, play.y + 16, 24, 24}, "play", kInk);
        ui.text({play.x + 40, play.y, play.w - 50, play.h}, translate("Play"), 26, kInk, 1, true);
    }
    if (selected) ui.outline(r, kAccent, 4, 24);
}

// The launcher is a window, never a scripted run: it may end itself unless it is a page.
bool canQuit() {
    return System::canQuit(/*headless=*/false);
}

// The launcher's state between frames; frame() is one turn of its loop, false once a game is
// chosen or the launcher is closed.
struct LauncherLoop {
    // Borrowed: the shared window belongs to GlWindow and must outlive this struct, whose pads and
    // renderer are released first.
    GlWindow* window = nullptr;
    WindowOptions options;
    std::vector<Card> cards;
    int count = 0;
    std::string last;
    int selected = 0;
    // The picked card's game; empty until there is one. step() ends the loop as soon as it is set.
    std::string chosen;
    // Wins over `chosen` when both are set during the same frame.
    bool closed = false;
    int exitCode = 0;
    bool shooting = false;
    // Frames drawn so far; in screenshot runs it also serves as the clock.
    long frame = 0;
    int hovered = -1;
    // The pointer chooses only once it moves: where it happens to rest when the window opens
    // must not override the remembered choice.
    bool pointerMoved = false;
    // Far off any screen, meaning that no motion has been seen yet; the motion case tests for it
    // with x < -1e8.
    Vec2 firstPointer{-1e9f, -1e9f};
    UiRenderer ui;
    // Indexed by SDL's device index at start; a slot stays null where the device is no game
    // controller or could not be opened.
    SDL_GameController* pads[8] = {};
    std::string error;

    ~LauncherLoop() {
        for (SDL_GameController* p : pads)
            if (p) SDL_GameControllerClose(p);
    }

    // Built anew for each drawn frame, so the line follows what touchScreenPresent() reports at
    // that moment.
    Message hint() const {
        LauncherPlace place;
        for (SDL_GameController* p : pads) place.devices.pad = place.devices.pad || p;
        place.devices.touch = touchScreenPresent();
        place.canQuit = canQuit();
        place.fullScreenKey = scancodeName(GlWindow::fullScreenKey());
        return launcherHint(place);
    }

    // Takes reference coordinates, not pixels. Gives -1 between cards and over a card that is not
    // installed, so the pointer can neither select nor start one.
    int cardAt(Vec2 p) const {
        for (int i = 0; i < count; ++i)
            if (cardRect(i, count, selected).contains(p) && cards[i].installed) return i;
        return -1;
    }
    // Steps round the row past cards that are not installed. The last try, k == count, lands on
    // the current card again, so with no other installed card the selection stays put.
    void move(int step) {
        for (int k = 1; k <= count; ++k) {
            // C++ keeps the sign in %, hence the second round: from card 0 of 3 with step -1, -1 %
            // 3 is -1, plus 3 is 2, and card 2 is next.
            int i = ((selected + step * k) % count + count) % count;
            if (cards[i].installed) {
                selected = i;
                return;
            }
        }
    }

    // One turn: take in all waiting events, check for a stop signal, leave if the launcher is
    // decided, else draw and show a frame. The sizes are read again each turn, so a resized window
    // is laid out afresh.
    bool step() {
        int dw = 0, dh = 0, ww = 0, wh = 0;
        window->drawableSize(dw, dh);
        window->windowSize(ww, wh);
        CanvasPlacement placement = CanvasPlacement::fit(dw, dh, window->screenFacts());
        // Mouse events come in window units but the canvas is placed in pixels; on a high-density
        // screen with 2560 pixels across 1280 units this is 2. The max keeps a zero window size
        // from dividing.
        Vec2 ppp(static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)),
                 static_cast<float>(dh) / static_cast<float>(std::max(wh, 1)));
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    closed = true;
                    break;
                case SDL_KEYDOWN:
                    // Key repeats are let through here, so holding an arrow keeps the selection
                    // moving.
                    if (int step = launcherMoveOfKey(e.key.keysym.scancode, e.key.keysym.mod)) {
                        move(step);
                        break;
                    }
                    switch (e.key.keysym.scancode) {
                        case SDL_SCANCODE_RETURN:
                        case SDL_SCANCODE_KP_ENTER:
                        case SDL_SCANCODE_SPACE:
                            chosen = cards[selected].game;
                            break;
                        case SDL_SCANCODE_ESCAPE:
                        case SDL_SCANCODE_AC_BACK:
                            if (canQuit()) closed = true;
                            break;
                        default:
                            // Compared here because a function's result cannot be a case label.
                            // Repeats are dropped, or a held key would flip full screen on and
                            // off.
                            if (e.key.keysym.scancode == GlWindow::fullScreenKey() && !e.key.repeat)
                                window->toggleFullscreen();
                            break;
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) move(-1);
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) move(1);
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A ||
                        e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                        chosen = cards[selected].game;
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B && canQuit()) closed = true;
                    break;
                case SDL_MOUSEMOTION: {
                    // Mouse events SDL makes up from touches are ignored; SDL_FINGERUP handles the
                    // finger itself, and one tap must not count twice.
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    Vec2 at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    if (firstPointer.x < -1e8f) firstPointer = at;
                    // Jitter below 4 window units from the first seen position is not a move: from
                    // (100, 100), (103, 100) is ignored and (104, 100) counts. After that every
                    // motion does.
                    if (!pointerMoved && glm::length(at - firstPointer) < 4.0f) break;
                    pointerMoved = true;
                    hovered = cardAt(placement.toReference(at * ppp));
                    // Leaving the cards clears `hovered` but keeps the selection, so the keyboard
                    // and controller still have a card to act on.
                    if (hovered >= 0) selected = hovered;
                    break;
                }
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    int i = cardAt(placement.toReference(Vec2(e.button.x, e.button.y) * ppp));
                    if (i >= 0) chosen = cards[i].game;
                    break;
                }
                case SDL_FINGERUP: {
                    // Finger positions are fractions of the window, 0 to 1, so they scale straight
                    // to pixels without `ppp`: 0.5 across 1920 pixels is 960.
                    Vec2 px(e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh));
                    int i = cardAt(placement.toReference(px));
                    if (i >= 0) chosen = cards[i].game;
                    break;
                }
                default:
                    break;
            }
        }
        if (stopSignal()) {
            exitCode = exitCodeOfSignal(stopSignal());
            closed = true;
        }
        if (!chosen.empty() || closed) return false;

        // Screenshot runs count time in frames, so a given frame shows the same scene however fast
        // it was drawn: frame 30 is 0.5 seconds, with the truck 35 units along.
        double t =
            shooting ? static_cast<double>(frame) / 60.0 : static_cast<double>(SDL_GetTicks()) / 1000.0;
        glViewport(0, 0, dw, dh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.begin(placement);
        drawBackdrop(ui, t);
        ui.text({0, 52, kReferenceWidth, 120}, "BOXHAUL", 104, kWhite, 1, true);
        ui.text({0, 160, kReferenceWidth, 40}, translate("Haul the cargo. Beat the clock. Keep every box."),
                26, Vec4(1, 1, 1, 0.92f), 1, false);
        for (int i = 0; i < count; ++i)
            drawCard(ui, cards[i], cardRect(i, count, selected), i == selected, last == cards[i].game,
                     i == hovered);
        ui.text({0, 616, kReferenceWidth, 30}, hint().shown(), 18, Vec4(1, 1, 1, 0.9f), 1, false);
        ui.end();
        ++frame;
        // `frame` is already counted up, so a screenshotFrame of 1 or less takes the first drawn
        // frame. The picture is saved before the swap, after which the back buffer's contents are
        // undefined.
        if (shooting && frame >= std::max(options.screenshotFrame, 1)) {
            if (!saveScreenshot(options.screenshotPath, dw, dh, error)) logError(error);
            closed = true;
            return false;
        }
        window->swap();
        return true;
    }
};
}  // namespace

// Calls `then` once on every path: with the picked game, or with an empty name and the exit code
// when no game follows. In the browser that can be after this function has returned, so what the
// frames need is copied or owned, not referenced.
void runLauncher(const std::string& assetsRoot, const std::string& dataDir, const WindowOptions& options,
                 std::function<void(const std::string&, int)> then) {
    std::string error;
    GlWindow* window = GlWindow::acquire(options, error);
    if (!window) {
        logError(error);
        then("", kExitNoDisplay);
        return;
    }
    GamesIndex index;
    if (!loadGamesIndex(assetsRoot + "/" + kGamesIndexFile, index, error)) {
        logError("boxhaul: " + error);
        GlWindow::releaseShared();
        then("", kExitBadData);
        return;
    }
    window->setTitle("Boxhaul");
    std::vector<Card> cards;
    std::error_code ec;
    for (const GameCard& g : index.launcher) {
        Card c;
        static_cast<GameCard&>(c) = g;
        // The error_code form makes a failed lookup count as not installed instead of throwing.
        c.installed = std::filesystem::exists(assetsRoot + "/games/" + c.game + ".json", ec);
        cards.push_back(c);
    }
    const int count = static_cast<int>(cards.size());

    std::string last = loadLauncherChoice(dataDir, index.launcher);
    int selected = 0;
    for (int i = 0; i < count; ++i)
        if (last == cards[i].game) selected = i;
    // A remembered game may have been removed since; the first installed card then takes its
    // place.
    if (!cards[selected].installed)
        for (int i = 0; i < count; ++i)
            if (cards[i].installed) {
                selected = i;
                break;
            }

    // Shared rather than unique because std::function accepts only callables that can be copied,
    // and the `done` lambda holds this pointer.
    auto l = std::make_shared<LauncherLoop>();
    l->window = window;
    l->options = options;
    l->cards = cards;
    l->count = count;
    l->last = last;
    l->selected = selected;
    l->shooting = !options.screenshotPath.empty();
    if (!l->ui.init(error)) {
        logError(error);
        // The renderer goes before the window, while the GL context it was set up in still exists.
        l.reset();
        GlWindow::releaseShared();
        then("", kExitNoDisplay);
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks() && i < 8; ++i)
        if (SDL_IsGameController(i)) l->pads[i] = SDL_GameControllerOpen(i);
    // The frames only borrow the loop: `done` owns it and ends it before the window goes.
    auto* frames = l.get();
    runFrames([frames] { return frames->step(); },
              [l = std::move(l), dataDir, then]() mutable {
                  // Copied out first, since the reset below destroys the loop that holds them.
                  const std::string chosen = l->closed ? "" : l->chosen;
                  const int code = l->exitCode;
                  l.reset();
                  std::string saveError;
                  // The window closes only when no game follows. Otherwise it stays open for the
                  // game to acquire, and a choice that cannot be saved is logged without stopping
                  // the game.
                  if (chosen.empty())
                      GlWindow::releaseShared();
                  else if (!saveLauncherChoice(dataDir, chosen, saveError))
                      logError(saveError);
                  then(chosen, code);
              },
              frames->shooting);
}

}  // namespace bh
