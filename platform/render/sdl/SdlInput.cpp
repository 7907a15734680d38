// SdlInput: device events into Input, and into autopilot commands while recording.
#include "platform/render/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyBindings.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/render/sdl/DeviceTilt.h"
#include "platform/render/sdl/Recorder.h"
#include "platform/render/sdl/TouchScreen.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Ui.h"

namespace bh {

namespace {
// Turns SDL's device events and polled sensors into the engine's Input, and into script lines when
// a recorder is given. Events arrive through handle, which sends keys and buttons to setKeySource
// and the mouse and fingers to the pointer methods; frame then polls sticks, triggers and tilt
// once, before the engine ticks. Keys, axes and tilt are compared with the last state sent, so
// only changes reach Input and the recording. Pointers share primary_, the one that works the
// engine's own pointer, and fingers_, which ties the others to the control they went down on.
constexpr long kMouse = -2;
// A flag bit far above every scancode and kShiftTab, so keyboard and controller sources share one
// int-keyed map without clashing.
constexpr int kControllerSource = 1 << 20;
constexpr int kShiftTab = SDL_NUM_SCANCODES + 1;  // Tab with Shift held steps the highlight back
constexpr float kDeadZone = 0.18f;
constexpr float kTiltRampPerSecond = 2.5f;  // Q/E lean the "device" over in 0.4 s
constexpr float kTiltFullLock = 0.5f;       // a real device at 30 degrees is full lock
constexpr float kGravity = 9.80665f;

// Key::Count stands for "no key": setKeySource drops such a button.
Key keyOfButton(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::Down;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::Back;
        case SDL_CONTROLLER_BUTTON_A:
            return Key::Submit;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::Pause;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return Key::Previous;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return Key::Next;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::Camera;
        default:
            return Key::Count;
    }
}

Key keyOfSource(int source) {
    if (source >= kControllerSource) return keyOfButton(source & 0xff);
    if (source == kShiftTab) return Key::Previous;
    // Keyboard keys go through the player's bindings, read when a key changes.
    return keyOfScancode(services().settings, source);
}

// Rescales what is left outside the dead zone, so the output starts at 0 at its edge instead of
// jumping to 0.18. For example 0.59 gives (0.59 - 0.18) / 0.82 = 0.5, and full deflection still
// gives 1.
float deadZone(float v) {
    if (std::abs(v) < kDeadZone) return 0;
    return std::copysign((std::abs(v) - kDeadZone) / (1 - kDeadZone), v);
}

float axisOf(SDL_GameController* c, SDL_GameControllerAxis a) {
    // SDL's axis range is -32768 to 32767, so the far negative end would come out just below -1
    // without the clamp.
    return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f, -1.0f, 1.0f);
}

// Steps small enough to steer by, coarse enough that a recording is not a line per frame.
float quantise(float v, float step) {
    // With a step of 0.05, 0.37 is 7.4 steps, rounds to 7 and gives 0.35.
    return std::round(v / step) * step;
}

// Two decimals lose nothing here: the values passed in are multiples of 0.05 or 0.02.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

std::string selectorOf(const Component& c) {
    return Recorder::quote("path:" + c.gameObject().path());
}
}  // namespace

SdlInput::SdlInput(Engine& engine, Recorder* recorder) : engine_(engine), recorder_(recorder) {
    // The runner exists only while recording, so runCommand may be called only where recorder_ is
    // set.
    if (recorder_) runner_ = std::make_unique<ScriptRunner>(engine_, Time::kFixedStep);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
    openSensors();
}

SdlInput::~SdlInput() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    if (accel_) SDL_SensorClose(accel_);
}

void SdlInput::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    // Controllers are opened by device index, which shifts as devices come and go; the instance id
    // stays the same and is what the button and removal events carry, so it keys the map.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL also announces controllers that were there at the start, which the constructor has
    // opened already. Opening one again raises SDL's reference count, and the close here takes
    // that extra count back.
    if (controllers_.count(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    controllers_[id] = c;
    if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL))
        SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE);
}

void SdlInput::openSensors() {
    // Stops at the first accelerometer that opens; one that fails leaves accel_ null and the
    // search goes on.
    for (int i = 0; i < SDL_NumSensors() && !accel_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel_ = SDL_SensorOpen(i);
}

void SdlInput::command(const std::string& line) {
    if (!recorder_) return;
    recorder_->command(line);
}

// The text that is recorded is also what gets parsed and run, so the live run takes the same path
// as its replay.
void SdlInput::runCommand(const std::string& line) {
    command(line);
    std::vector<ScriptCommand> cmds;
    std::string error;
    if (parseScript(line, "recording", cmds, error))
        runner_->run(cmds);
    else
        logError("recording: " + error);
}

void SdlInput::setKeySource(int source, bool down) {
    // applyKeys uses the key as an array index, and Key::Count would be one past the end.
    if (keyOfSource(source) == Key::Count) return;
    keySources_[source] = down;
    applyKeys();
}

// Works out each key afresh from all held sources and sends only the differences. With the left
// arrow and the d-pad's left both down, letting one go leaves Key::Left held and sends nothing.
void SdlInput::applyKeys() {
    bool now[kKeys] = {};
    for (const auto& [source, down] : keySources_)
        if (down) now[static_cast<int>(keyOfSource(source))] = true;
    for (int k = 0; k < kKeys; ++k) {
        if (now[k] == keys_[k]) continue;
        keys_[k] = now[k];
        engine_.input().setKey(static_cast<Key>(k), now[k]);
        command(std::string("key ") + nameOfKey(static_cast<Key>(k)) + (now[k] ? " down" : " up"));
    }
}

void SdlInput::releaseAll() {
    keySources_.clear();
    applyKeys();
    // Only the Q and E flags drop at once; the lean itself returns to upright over the next calls
    // of frame.
    tiltLeft_ = tiltRight_ = false;
    if (mouseDown_) pointerUp(kMouse, pointer_);
    // The ids are copied first because pointerUp erases from fingers_, which would upset a loop
    // over the map itself.
    std::vector<long> ids;
    for (const auto& [id, f] : fingers_) ids.push_back(id);
    for (long id : ids) pointerUp(id, pointer_);
}

void SdlInput::handle(const SDL_Event& e, const CanvasPlacement& placement, Vec2 pixelsPerPoint) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key counts as one press.
            if (e.key.repeat) break;
            bool down = e.type == SDL_KEYDOWN;
            SDL_Scancode code = e.key.keysym.scancode;
            // Q and E lean the device only while the player has not bound them to an action.
            bool bound = keyOfScancode(services().settings, code) != Key::Count;
            if (down && engine_.input().capturingKey()) {
                // Choosing a key: it goes to the controls page and works nothing else.
                command("key scancode:" + std::to_string(static_cast<int>(code)) + " down");
                engine_.input().setCapturedKey(code);
            } else if (code == SDL_SCANCODE_Q && !bound)
                tiltLeft_ = down;
            else if (code == SDL_SCANCODE_E && !bound)
                tiltRight_ = down;
            else if (code == SDL_SCANCODE_TAB && down)
                setKeySource((e.key.keysym.mod & KMOD_SHIFT) ? kShiftTab : code, true);
            else if (code == SDL_SCANCODE_TAB) {
                // Shift may be let go first: Tab coming up ends both.
                keySources_[kShiftTab] = false;
                setKeySource(code, false);
            } else
                setKeySource(code, down);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Packs flag, controller and button into one number: button 5 on controller 3 is
            // 0x100305. The controller's part keeps the same button on two controllers apart, and
            // lets the removal case find all that belong to the pulled one.
            setKeySource(
                kControllerSource | (static_cast<int>(e.cbutton.which & 0xfff) << 8) | e.cbutton.button,
                e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Here `which` is an instance id, while in the added event above it is a device index.
            auto it = controllers_.find(e.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                // A pulled controller must not leave its buttons held.
                for (auto& [source, down] : keySources_)
                    if (source >= kControllerSource && ((source >> 8) & 0xfff) == (e.cdevice.which & 0xfff))
                        down = false;
                applyKeys();
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches; the finger events below handle those,
            // and taking both would count each touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointerMove(kMouse, placement.toReference(
                                    Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) *
                                    pixelsPerPoint));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Vec2 ref = placement.toReference(
                Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * pixelsPerPoint);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                pointerDown(kMouse, ref);
            else
                pointerUp(kMouse, ref);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as shares of the window from 0 to 1, so they scale by its
            // pixel size and need no pixelsPerPoint.
            Vec2 px(e.tfinger.x * static_cast<float>(placement.windowWidth),
                    e.tfinger.y * static_cast<float>(placement.windowHeight));
            Vec2 ref = placement.toReference(px);
            // The mask keeps finger ids non-negative and within a 32-bit long, clear of -1 (no
            // pointer) and -2 (the mouse).
            auto id = static_cast<long>(e.tfinger.fingerId & 0x3fffffff);
            if (e.type == SDL_FINGERDOWN) engine_.input().noteTouch();
            if (e.type == SDL_FINGERDOWN)
                pointerDown(id, ref);
            else if (e.type == SDL_FINGERUP)
                pointerUp(id, ref);
            else
                pointerMove(id, ref);
            break;
        }
        default:
            break;
    }
}

// The first pointer down works the engine's pointer (buttons, hover, the wheel through the UI
// system). Further fingers hold pedals, arrows and the wheel directly, so that a player can
// steer and accelerate at once. While recording, every pointer works the controls directly
// through autopilot commands.
void SdlInput::pointerDown(long id, Vec2 ref) {
    if (id == kMouse) mouseDown_ = true;
    bool primary = primary_ == -1;
    if (primary) primary_ = id;
    // Outside a recording the UI system works the control from this pointer, so no entry goes into
    // fingers_ and pointerUp stops early for it. The button is remembered only for its click
    // sound.
    if (primary && !recorder_) {
        pointer_ = ref;
        engine_.input().setPointer(ref, true);
        Component* hit = engine_.ui().hitTest(ref);
        pressedButton_ = dynamic_cast<Button*>(hit) ? hit->id() : ComponentId{};
        return;
    }
    if (primary) {
        pointer_ = ref;
        // The engine's pointer follows but is never down while recording; otherwise the UI system
        // would work the control as well as the command.
        engine_.input().setPointer(ref, false);
    }
    Finger f;
    Component* hit = engine_.ui().hitTest(ref);
    if (auto* b = dynamic_cast<Button*>(hit)) {
        // Only the primary pointer presses buttons; further fingers are for pedals, arrows and the
        // wheel.
        if (!primary) return;
        b->pressed = true;
        f.isButton = true;
        pressedButton_ = b->id();
    } else if (auto* h = dynamic_cast<HoldButton*>(hit)) {
        if (recorder_)
            runCommand("hold " + selectorOf(*h));
        else
            h->held = true;
    } else if (auto* w = dynamic_cast<SteeringWheel*>(hit)) {
        w->held = true;
        // Steering is measured from the grab point, so taking the wheel off-centre does not turn
        // it.
        f.grabX = ref.x;
    } else {
        if (!primary) return;
    }
    // An id is kept and not a pointer, since the control may be gone by the time the finger moves
    // or lifts.
    if (hit) f.control = hit->id();
    fingers_[id] = f;
}

void SdlInput::pointerMove(long id, Vec2 ref) {
    // The mouse may hover while nothing is down, but once a finger is primary the mouse no longer
    // moves the engine's pointer.
    if (id == primary_ || (primary_ == -1 && id == kMouse)) {
        pointer_ = ref;
        engine_.input().setPointer(ref, primary_ == id && !recorder_);
    }
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    if (auto* w = dynamic_cast<SteeringWheel*>(engine_.scenes().find(it->second.control))) {
        Rect r = layoutRect(w->gameObject());
        // Half the wheel's width is full lock: on a wheel 300 wide, a drag of 75 gives 0.5. The
        // floor of 1 prevents a division by zero.
        float half = std::max(1.0f, r.w * 0.5f);
        w->value = std::clamp((ref.x - it->second.grabX) / half, -1.0f, 1.0f);
    }
}

void SdlInput::pointerUp(long id, Vec2 ref) {
    if (id == kMouse) mouseDown_ = false;
    bool primary = id == primary_;
    if (primary) {
        primary_ = -1;
        pointer_ = ref;
        engine_.input().setPointer(ref, false);
        // A press that will count gets its click sound (silent while the game's sound is off).
        Component* pressed = engine_.scenes().find(pressedButton_);
        // A press counts only when the pointer lifts over the button it went down on.
        if (pressed && engine_.ui().hitTest(ref) == pressed) engine_.audio().play("button");
        pressedButton_ = {};
    }
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Finger f = it->second;
    // The entry goes before the control is worked, so whatever the press sets off finds this
    // finger already lifted.
    fingers_.erase(it);
    Component* c = engine_.scenes().find(f.control);
    if (auto* b = dynamic_cast<Button*>(c)) {
        b->pressed = false;
        // Sliding off the button before lifting cancels the press.
        if (engine_.ui().hitTest(ref) == b) {
            if (recorder_)
                runCommand("press " + selectorOf(*b));
            else
                b->click();
        }
    } else if (auto* h = dynamic_cast<HoldButton*>(c)) {
        if (recorder_)
            runCommand("release " + selectorOf(*h));
        else
            h->held = false;
    } else if (auto* w = dynamic_cast<SteeringWheel*>(c)) {
        w->held = false;
        w->value = 0;
    }
}

// `last` and `active` are the caller's state for this one axis. Values that round to zero release
// the axis once instead of sending zeros.
void SdlInput::setAxis(const char* name, float value, float& last, bool& active) {
    float q = quantise(value, 0.05f);
    Input& in = engine_.input();
    if (std::abs(q) < 1e-3f) {
        if (!active) return;
        active = false;
        in.clearAnalog(name);
        command(std::string("axis ") + name + " release");
        return;
    }
    // `last` outlives a release, so `active` is tested too: a stick pushed back to the same value
    // must be sent again.
    if (active && q == last) return;
    active = true;
    last = q;
    in.setAnalog(name, q);
    command(std::string("axis ") + name + " " + number(q));
}

// Unlike an axis, tilt has no release: upright is sent as a plain 0.
void SdlInput::setTilt(float value) {
    float q = quantise(std::clamp(value, -1.0f, 1.0f), 0.02f);
    if (q == tilt_) return;
    tilt_ = q;
    engine_.input().setTilt(q);
    command("tilt " + number(q));
}

void SdlInput::frame(float dt) {
    // Sticks and triggers: the controller pushed furthest wins.
    float h = 0, v = 0, stickTilt = 0, padTilt = 0;
    for (auto& [id, c] : controllers_) {
        float lx = deadZone(axisOf(c, SDL_CONTROLLER_AXIS_LEFTX));
        float ly = deadZone(axisOf(c, SDL_CONTROLLER_AXIS_LEFTY));
        float lt = axisOf(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT),
              rt = axisOf(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        // Past a light touch the triggers replace the stick: right 0.9 with left 0.2 gives 0.7.
        // The stick is negated because SDL's Y axis grows downwards.
        float vert = std::max(lt, rt) > 0.08f ? rt - lt : -ly;
        float rx = deadZone(axisOf(c, SDL_CONTROLLER_AXIS_RIGHTX));
        if (std::abs(lx) > std::abs(h)) h = lx;
        if (std::abs(vert) > std::abs(v)) v = vert;
        if (std::abs(rx) > std::abs(stickTilt)) stickTilt = rx;
        float accel[3] = {0, 0, 0};
        if (SDL_GameControllerIsSensorEnabled(c, SDL_SENSOR_ACCEL) &&
            SDL_GameControllerGetSensorData(c, SDL_SENSOR_ACCEL, accel, 3) == 0) {
            // The reading is in m/s², so tilt is the sideways share of gravity over 0.5: a reading
            // of -2.45 gives about 0.5.
            float t = -accel[0] / (kGravity * kTiltFullLock);
            // Readings under a tenth of full lock, about 3 degrees, are ignored so that a pad held
            // roughly level does not steer.
            if (std::abs(t) > 0.1f && std::abs(t) > std::abs(padTilt)) padTilt = t;
        }
    }
    setAxis("Horizontal", h, horizontal_, horizontalActive_);
    setAxis("Vertical", v, vertical_, verticalActive_);

    // Q and E lean an imaginary device and let it come back upright when released.
    float target = (tiltRight_ ? 1.0f : 0.0f) - (tiltLeft_ ? 1.0f : 0.0f);
    // The way back is 1.6 times faster: a full lean returns in 0.25 s. Q and E together cancel out
    // and count as released.
    float stepSize = kTiltRampPerSecond * dt * (target == 0 ? 1.6f : 1.0f);
    if (keyTilt_ < target)
        keyTilt_ = std::min(target, keyTilt_ + stepSize);
    else if (keyTilt_ > target)
        keyTilt_ = std::max(target, keyTilt_ - stepSize);

    float deviceTilt = 0;
    if (accel_) {
        float data[3] = {0, 0, 0};
        // A working accelerometer at rest shows gravity, so three zeros mean that no reading has
        // come yet.
        if (SDL_SensorGetData(accel_, data, 3) == 0 && (data[0] != 0 || data[1] != 0 || data[2] != 0)) {
            tiltReading_ = true;
            // Landscape: the device's long axis runs across the screen.
            SDL_DisplayOrientation o = SDL_GetDisplayOrientation(0);
            // The sensor's axes stay fixed to the device while the picture turns, so the
            // orientation decides which axis, and which sign, runs across the screen.
            float across = o == SDL_ORIENTATION_LANDSCAPE           ? data[1]
                           : o == SDL_ORIENTATION_LANDSCAPE_FLIPPED ? -data[1]
                                                                    : -data[0];
            deviceTilt = across / (kGravity * kTiltFullLock);
        }
    } else if (float across = 0; deviceTiltAcross(across)) {
        // This reading is not divided by gravity: 0.25 across gives half lock.
        deviceTilt = across / kTiltFullLock;
        tiltReading_ = true;  // the page's sensor gave a reading: the hints may name tilting
    }
    // One source wins, in this order, and nothing is added up. The key lean keeps its turn until
    // it is fully upright, so a sensor cannot cut in halfway back.
    float tilt = stickTilt != 0                   ? stickTilt
                 : (keyTilt_ != 0 || target != 0) ? keyTilt_
                 : padTilt != 0                   ? padTilt
                                                  : deviceTilt;
    setTilt(tilt);
    // tiltReading_ is never cleared, so one good reading counts for the rest of the run.
    engine_.input().setDevices({true, !controllers_.empty(), touchScreenPresent(), tiltReading_});
}

}  // namespace bh
