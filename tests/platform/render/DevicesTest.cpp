// Input devices as the window feeds them: keys and their aliases, emulated tilt, on-screen
// controls under two fingers at once, and recording that replays the same run.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyBindings.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/render/sdl/Recorder.h"
#include "platform/render/sdl/SdlInput.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Ui.h"
#include "tests/support/BrowserBuild.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;
using namespace bh;

namespace {
// Hand-made SDL events go into an SdlInput, and the result is read back from the engine's Input or
// from the controls of a small canvas scene. The tests read key state only after input.update or a
// whole frame, in which the devices run first and the engine second. TapCounter gives the tap
// button something to call, so that a tap shows up as a number. The last test also passes a
// Recorder, reads back the script it wrote and runs that script in a second engine to compare the
// two runs.
class TapCounter : public Component {
public:
    int32_t taps = 0;
    void Tap() { ++taps; }
};
}  // namespace

// The binding in ControlsScene finds the counter through the strings TapCounter and Tap, so the
// class and operation names registered here have to match those strings.
BH_REGISTER(TapCounter) {
    c.field("taps", &TapCounter::taps).op("Tap", &TapCounter::Tap);
}

namespace {

// Only the type and scancode are filled in. The rest of the event is zero, which means no modifier
// is held; a test that needs Shift sets keysym.mod itself.
SDL_Event key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

// SDL_Event is a union, so the position has to go into the member that belongs to the event type:
// motion for a move, button for a press or release.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives touch positions as fractions of the window, so pixels are divided by the same 1280
    // by 720 that the fixture's placement uses: 1100, 600 becomes about 0.859, 0.833.
    e.tfinger.x = x / 1280.0f;
    e.tfinger.y = y / 720.0f;
    return e;
}

// A canvas with a tap button (centre 200,200), a gas pedal (1100,600) and a right arrow
// (300,600), each 120 reference units square, and a counter behind the button.
struct ControlsScene {
    // Plain pointers to what the constructor made through the engine's scene manager. This struct
    // frees none of them, so use them only while the engine lives.
    GameObject* counter;
    Button* tap;
    HoldButton* gas;
    HoldButton* right;

    explicit ControlsScene(Engine& engine) {
        SceneManager& s = engine.scenes();
        counter = s.createObject("Counter");
        counter->addComponent<TapCounter>();
        GameObject* canvas = s.createObject("Canvas");
        canvas->addComponent<Canvas>();
        auto control = [&](const char* name, Vec2 at) {
            GameObject* o = s.createObject(name, canvas);
            auto* rt = o->addComponent<RectTransform>();
            // With a zero anchor the rect takes plain canvas coordinates, the same numbers the
            // tests press at. The tap button covers 140 to 260 on both axes, so 205, 195 is still
            // on it and 600, 400 is not.
            rt->anchor = Vec4(0);
            rt->rect = Vec4(at.x, at.y, 120, 120);
            o->addComponent<Image>();
            return o;
        };
        tap = control("Tap", {200, 200})->addComponent<Button>();
        // The binding holds names rather than a function pointer; the click reaches
        // TapCounter::Tap through the registration at the top.
        ButtonBinding b;
        b.target = counter->id();
        b.targetPath = "Counter";
        b.className = "TapCounter";
        b.operation = "Tap";
        tap->onClick.push_back(b);
        gas = control("Gas", {1100, 600})->addComponent<HoldButton>();
        right = control("Right", {300, 600})->addComponent<HoldButton>();
    }
    int taps() const { return counter->getComponent<TapCounter>()->taps; }
};

class DevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Empty handlers keep the engine's messages out of the test output; TearDown takes them
        // away again so they do not outlast the test.
        setErrorSink([](std::string_view) {});
        setLogSink([](std::string_view) {});
        // concat adds the suffix to the file name itself, where the / operator would start another
        // folder level.
        file = bh::test::scratchPath("boxhaul-devices").concat(".script");
    }
    void TearDown() override {
        setErrorSink({});
        setLogSink({});
        // Only the recording test creates this file. For a path that does not exist, remove just
        // returns false.
        fs::remove(file);
    }
    void send(SdlInput& in, const SDL_Event& e) { in.handle(e, placement, Vec2(1, 1)); }
    // One frame as the window runs it: devices, then the engine.
    void frame(SdlInput& in, Engine& engine, Recorder* recorder = nullptr) {
        // Devices go first so that the tick sees this frame's input. The recorder is told last,
        // once per frame, which is how ten calls end up as "frames 10" in the script.
        in.frame(1.0f / 60.0f);
        engine.tick(1.0f / 60.0f);
        if (recorder) recorder->frameDone();
    }
    std::string recorded() {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The picture is 1280 by 720 for every event sent; finger() divides by the same two numbers,
    // so change them together.
    CanvasPlacement placement = CanvasPlacement::fit(1280, 720);
    fs::path file;
};

// A and the left arrow both stand for Key::Left. Letting go of A while the arrow is down must not
// release the key, so the input has to follow the physical keys and not just the last event.
TEST_F(DevicesTest, ArrowsAndLettersAreOneKeyUntilBothAreUp) {
    Engine engine{EngineOptions{}};
    SdlInput in(engine, nullptr);
    Input& input = engine.input();
    send(in, key(SDL_SCANCODE_A, true));
    send(in, key(SDL_SCANCODE_LEFT, true));
    send(in, key(SDL_SCANCODE_A, false));
    input.update(0.1f);
    EXPECT_TRUE(input.key(Key::Left)) << "the arrow is still held";
    send(in, key(SDL_SCANCODE_LEFT, false));
    input.update(0.1f);
    EXPECT_FALSE(input.key(Key::Left));
    struct Case {
        SDL_Scancode code;
        Key key;
    };
    // Several scancodes share a key here, such as Return, Space and keypad Enter for Submit. The
    // releaseAll in each round matters for that reason: a hold left over from one case would make
    // the next one pass even with a broken mapping.
    for (Case c : {Case{SDL_SCANCODE_W, Key::Up}, Case{SDL_SCANCODE_DOWN, Key::Down},
                   Case{SDL_SCANCODE_D, Key::Right}, Case{SDL_SCANCODE_ESCAPE, Key::Back},
                   Case{SDL_SCANCODE_AC_BACK, Key::Back}, Case{SDL_SCANCODE_RETURN, Key::Submit},
                   Case{SDL_SCANCODE_SPACE, Key::Submit}, Case{SDL_SCANCODE_KP_ENTER, Key::Submit},
                   Case{SDL_SCANCODE_P, Key::Pause}, Case{SDL_SCANCODE_TAB, Key::Next}}) {
        send(in, key(c.code, true));
        input.update(0.1f);
        EXPECT_TRUE(input.key(c.key)) << SDL_GetScancodeName(c.code);
        in.releaseAll();  // focus lost: nothing stays held
        input.update(0.1f);
        EXPECT_FALSE(input.key(c.key)) << SDL_GetScancodeName(c.code);
    }
}

// Keys go through the player's bindings: a moved key works its new action and the old one
// nothing; a key captured for the controls page works nothing; Q steers by tilt until bound.
TEST_F(DevicesTest, KeyboardKeysFollowTheBindingsAndACaptureTakesTheNextPress) {
    SKIP_IN_BROWSER_BUILD("SDL's browser backend needs a page, not node");
    Engine engine{EngineOptions{}};
    SdlInput in(engine, nullptr);
    Input& input = engine.input();
    // The bindings change after the SdlInput was built, and the cases below expect the new ones to
    // apply without building it again.
    bindKey(engine.settings(), 0, SDL_SCANCODE_I);  // accelerate
    bindKey(engine.settings(), 2, SDL_SCANCODE_Q);  // steer left
    struct Case {
        SDL_Scancode code;
        Key key;  // Count: works no key
    };
    for (Case c :
         {Case{SDL_SCANCODE_I, Key::Up}, Case{SDL_SCANCODE_W, Key::Count}, Case{SDL_SCANCODE_UP, Key::Up},
          Case{SDL_SCANCODE_Q, Key::Left}, Case{SDL_SCANCODE_A, Key::Count}}) {
        send(in, key(c.code, true));
        input.update(0.1f);
        // Both keys are checked for each press. When the expected key is Key::Count the comparison
        // is false for both, so W and A must leave Up and Left alone.
        for (Key k : {Key::Up, Key::Left})
            EXPECT_EQ(input.key(k), k == c.key) << SDL_GetScancodeName(c.code) << " " << nameOfKey(k);
        send(in, key(c.code, false));
        input.update(0.1f);
    }
    send(in, key(SDL_SCANCODE_Q, true));
    // The emulated lean builds up in this call, so without it the zero tilt below would prove
    // nothing about Q.
    in.frame(0.1f);
    input.update(0.1f);
    EXPECT_EQ(input.tilt(), 0.0f) << "a bound Q does not lean the device";
    send(in, key(SDL_SCANCODE_Q, false));
    // The capture takes one press. Return goes down and up before the update, its scancode is
    // handed over by takeCapturedKey, and the next Return is an ordinary Submit again.
    input.captureNextKey(true);
    send(in, key(SDL_SCANCODE_RETURN, true));
    send(in, key(SDL_SCANCODE_RETURN, false));
    input.update(0.1f);
    EXPECT_FALSE(input.keyPressed(Key::Submit)) << "the captured key presses nothing";
    EXPECT_EQ(input.takeCapturedKey(), SDL_SCANCODE_RETURN);
    send(in, key(SDL_SCANCODE_RETURN, true));
    input.update(0.1f);
    EXPECT_TRUE(input.keyPressed(Key::Submit)) << "after the capture, keys work again";
}

// A controller works the menus: A presses, B goes back, Start pauses, the D-pad moves, and
// the shoulders step; Shift+Tab steps back on a keyboard.
TEST_F(DevicesTest, ControllerButtonsAndShiftTabAreMenuKeys) {
    Engine engine{EngineOptions{}};
    SdlInput in(engine, nullptr);
    Input& input = engine.input();
    struct Case {
        SDL_GameControllerButton button;
        Key key;
    };
    for (Case c :
         {Case{SDL_CONTROLLER_BUTTON_A, Key::Submit}, Case{SDL_CONTROLLER_BUTTON_B, Key::Back},
          Case{SDL_CONTROLLER_BUTTON_START, Key::Pause}, Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
          Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::Previous},
          Case{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::Next}}) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = 3;
        e.cbutton.button = static_cast<Uint8>(c.button);
        send(in, e);
        // Down and up both arrive before a single update, as in a very quick press. The press must
        // still be reported by keyPressed, although key already reads false.
        e.type = SDL_CONTROLLERBUTTONUP;
        send(in, e);
        input.update(0.1f);
        EXPECT_TRUE(input.keyPressed(c.key)) << SDL_GameControllerGetStringForButton(c.button);
        EXPECT_FALSE(input.key(c.key)) << SDL_GameControllerGetStringForButton(c.button);
    }
    SDL_Event tab = key(SDL_SCANCODE_TAB, true);
    tab.key.keysym.mod = KMOD_LSHIFT;
    send(in, tab);
    input.update(0.1f);
    EXPECT_TRUE(input.keyPressed(Key::Previous));
    EXPECT_FALSE(input.keyPressed(Key::Next));
    // The release carries no modifier, so looking it up afresh would give Next and leave Previous
    // held. What has to be let go is the key that the press turned on.
    send(in, key(SDL_SCANCODE_TAB, false));  // Shift already let go
    input.update(0.1f);
    EXPECT_FALSE(input.key(Key::Previous));
}

TEST_F(DevicesTest, QAndELeanTheEmulatedDeviceAndItComesBackUpright) {
    SKIP_IN_BROWSER_BUILD("SDL's browser backend needs a page, not node");
    Engine engine{EngineOptions{}};
    SdlInput in(engine, nullptr);
    send(in, key(SDL_SCANCODE_E, true));
    in.frame(0.1f);
    engine.input().update(0.1f);
    float partway = engine.input().tilt();
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, 0.5f) << "a key leans the device over time, not at once";
    // One more second of frames is enough to reach the full lean of 1, starting from the partway
    // value.
    for (int i = 0; i < 10; ++i) in.frame(0.1f);
    engine.input().update(0.1f);
    EXPECT_FLOAT_EQ(engine.input().tilt(), 1.0f);
    send(in, key(SDL_SCANCODE_E, false));
    send(in, key(SDL_SCANCODE_Q, true));
    // Going from one side to the other covers a range of 2, hence twenty frames of 0.1 s instead
    // of ten.
    for (int i = 0; i < 20; ++i) in.frame(0.1f);
    engine.input().update(0.1f);
    EXPECT_FLOAT_EQ(engine.input().tilt(), -1.0f);
    send(in, key(SDL_SCANCODE_Q, false));
    // With neither key down the lean returns to 0 by itself and must stop there, without swinging
    // past to the other side.
    for (int i = 0; i < 20; ++i) in.frame(0.1f);
    engine.input().update(0.1f);
    EXPECT_FLOAT_EQ(engine.input().tilt(), 0.0f);
}

// Fingers are told apart by their id: 1 rests on the pedal and 2 on the arrow. Whole frames are
// run because the held flags belong to the scene's controls, not to Input.
TEST_F(DevicesTest, TwoFingersHoldThePedalAndTheArrowTogether) {
    SKIP_IN_BROWSER_BUILD("SDL's browser backend needs a page, not node");
    Engine engine{EngineOptions{}};
    ControlsScene scene(engine);
    SdlInput in(engine, nullptr);
    send(in, finger(SDL_FINGERDOWN, 1, 1100, 600));
    frame(in, engine);
    send(in, finger(SDL_FINGERDOWN, 2, 300, 600));
    frame(in, engine);
    EXPECT_TRUE(scene.gas->held);
    EXPECT_TRUE(scene.right->held);
    send(in, finger(SDL_FINGERUP, 1, 1100, 600));
    frame(in, engine);
    EXPECT_FALSE(scene.gas->held);
    EXPECT_TRUE(scene.right->held) << "lifting one finger leaves the other's control held";
    send(in, finger(SDL_FINGERUP, 2, 300, 600));
    frame(in, engine);
    EXPECT_FALSE(scene.right->held);
}

TEST_F(DevicesTest, ARecordedRunReplaysToTheSameState) {
    SKIP_IN_BROWSER_BUILD("SDL's browser backend needs a page, not node");
    // Kept outside the block so that the live count outlasts the first engine and can be compared
    // with the replay.
    int tapsLive = 0;
    {
        Engine engine{EngineOptions{}};
        ControlsScene scene(engine);
        Recorder recorder(file.string(), "sandbox");
        SdlInput in(engine, &recorder);
        frame(in, engine, &recorder);
        // A tap on the button, a press dragged off it (no tap), the pedal held for ten frames,
        // and a key.
        send(in, mouse(SDL_MOUSEBUTTONDOWN, 200, 200));
        frame(in, engine, &recorder);
        EXPECT_TRUE(scene.tap->pressed) << "the button looks pressed while held";
        // The release is a few pixels away from the press but still on the button, so it counts as
        // a tap.
        send(in, mouse(SDL_MOUSEBUTTONUP, 205, 195));
        frame(in, engine, &recorder);
        // Press, drag and release all arrive within one frame. The release at 600, 400 is off the
        // button, so the count has to stay at 1.
        send(in, mouse(SDL_MOUSEBUTTONDOWN, 200, 200));
        send(in, mouse(SDL_MOUSEMOTION, 600, 400));
        send(in, mouse(SDL_MOUSEBUTTONUP, 600, 400));
        frame(in, engine, &recorder);
        send(in, finger(SDL_FINGERDOWN, 7, 1100, 600));
        // The finger sends nothing more while it rests, yet the pedal must stay held in each
        // frame. These ten frames are the "frames 10" expected between hold and release in the
        // script.
        for (int i = 0; i < 10; ++i) {
            frame(in, engine, &recorder);
            EXPECT_TRUE(scene.gas->held);
        }
        send(in, finger(SDL_FINGERUP, 7, 1100, 600));
        // Up is never released, so the recording ends with the key down and the replay has to
        // finish in that state too.
        send(in, key(SDL_SCANCODE_UP, true));
        frame(in, engine, &recorder);
        tapsLive = scene.taps();
        EXPECT_EQ(tapsLive, 1);
        EXPECT_FALSE(scene.gas->held);
    }
    // The recorder's block has ended, so the recorder is already destroyed when its file is read.
    std::string text = recorded();
    // The script names controls by their path in the scene and not by screen position.
    EXPECT_NE(text.find("press path:Canvas/Tap\n"), std::string::npos) << text;
    EXPECT_NE(text.find("hold path:Canvas/Gas\nframes 10\nrelease path:Canvas/Gas\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("key up down\n"), std::string::npos) << text;

    // The same scene driven by the recording alone.
    Engine engine{EngineOptions{}};
    ControlsScene scene(engine);
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(parseScript(text, "recorded", commands, error)) << error;
    // The step is the same 1/60 s that frame() used, so a frame count in the script stands for the
    // same stretch of time.
    ScriptRunner runner(engine, 1.0f / 60.0f);
    EXPECT_EQ(runner.run(commands), kExitOk);
    EXPECT_EQ(scene.taps(), tapsLive);
    EXPECT_FALSE(scene.gas->held);
    EXPECT_TRUE(engine.input().key(Key::Up));
}

}  // namespace
