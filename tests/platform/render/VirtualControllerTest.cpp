// A controller as SDL sees one: a virtual pad plugged in, its buttons pressed through SDL's own
// event queue and mapping, into the menu keys and a pressed button on screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/render/sdl/SdlInput.h"
#include "platform/ui/Ui.h"
#include "tests/support/BrowserBuild.h"

using namespace bh;

namespace {

// Drives an Engine from a virtual SDL controller to show that pad buttons reach the menu's focus,
// its clicks and the game's keys. Each tap sets the pad's state, pumps SDL's events into SdlInput
// and then ticks the engine, in that order. A clicked Button goes through its binding, which holds
// the target's id and two names, to the counter in Pressed.
class Pressed : public Component {
public:
    int32_t n = 0;
    void Press() { ++n; }
};

}  // namespace

// The binding names its operation by string, so "Press" has to be registered before a click can
// reach the method.
BH_REGISTER(Pressed) {
    c.op("Press", &Pressed::Press);
}

namespace {

class VirtualControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_IN_BROWSER_BUILD("SDL's browser backend needs a page, not node");
        // Must come before SDL starts, or SDL may take over SIGINT and turn an interrupt of the
        // test run into a quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        // With a slot for every controller button, the button enum serves directly as the
        // joystick's button index. There are no hats, so the D-pad arrives as buttons.
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (device < 0) GTEST_SKIP() << "no virtual controllers here: " << SDL_GetError();
        pad = SDL_JoystickOpen(device);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
    }
    // This also runs after a skip in SetUp, so the null pad and the device of -1 mark what was
    // never obtained.
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Presses and lets go of a button, and hands SDL's events to the game between frames.
    void tap(SdlInput& in, Engine& engine, SDL_GameControllerButton b) {
        // Each state gets its own update and pump: set to 1 and back to 0 before a single update,
        // the button would show no change. Both then fall within one engine frame.
        for (Uint8 state : {Uint8(1), Uint8(0)}) {
            SDL_JoystickSetVirtualButton(pad, b, state);
            SDL_JoystickUpdate();
            pump(in);
        }
        engine.tick(1.0f / 60);
    }
    void pump(SdlInput& in) {
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) in.handle(e, placement, Vec2(1, 1));
    }
    int device = -1;
    SDL_Joystick* pad = nullptr;
    CanvasPlacement placement = CanvasPlacement::fit(1280, 720);
};

TEST_F(VirtualControllerTest, TheDPadMovesTheHighlightAndAPressesPlay) {
    Engine engine{EngineOptions{}};
    GameObject* canvas = engine.scenes().createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* target = engine.scenes().createObject("target");
    auto* pressed = target->addComponent<Pressed>();
    auto make = [&](const char* name, Vec4 rect) {
        GameObject* o = engine.scenes().createObject(name, canvas);
        o->addComponent<RectTransform>()->rect = rect;
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        ButtonBinding bind;
        bind.target = target->id();
        bind.className = "Pressed";
        bind.operation = "Press";
        b->onClick.push_back(bind);
        return b;
    };
    // Play at y -100 lies above Options at y 60, which lets Down and Up move between them.
    make("Play", {0, -100, 400, 120});
    make("Options", {0, 60, 300, 80});
    SdlInput in(engine, nullptr);
    // Attaching the pad in SetUp queued its arrival event, so SdlInput gets that before any
    // button.
    pump(in);
    tap(in, engine, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_NE(engine.ui().focused(), nullptr) << "the pad's first move shows the highlight";
    EXPECT_EQ(engine.ui().focused()->gameObject().name(), "Play");
    tap(in, engine, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(engine.ui().focused()->gameObject().name(), "Options");
    tap(in, engine, SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(in, engine, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(pressed->n, 1) << "A presses the highlighted PLAY";
    for (auto [button, key] : {std::pair{SDL_CONTROLLER_BUTTON_START, Key::Pause},
                               std::pair{SDL_CONTROLLER_BUTTON_B, Key::Back}}) {
        tap(in, engine, button);
        // The button is already up by now, so a press must stay readable through the tick that
        // follows its release.
        EXPECT_TRUE(engine.input().keyPressed(key)) << nameOfKey(key);
    }
}

}  // namespace
