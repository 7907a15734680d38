// Input: the axes "Horizontal" and "Vertical", keys, the pointer and tilt, from devices or a script.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace bh {

// Back, the arrows and their stand-ins drive and steer; the rest work menus: Submit presses
// the highlighted button, Next and Previous step the highlight in reading order, Pause asks
// the scene's pause control. Camera steps the chase camera's view (C, a controller's Y).
enum class Key { Back, Left, Right, Up, Down, Submit, Pause, Next, Previous, Camera, Count };

// Autopilot and recording names of the keys ("back", "left", ...); "" for Count.
const char* nameOfKey(Key key);
// The key of a name, or Count.
Key keyNamed(std::string_view name);

// One change of the pointer, in the order it happened.
struct PointerEvent {
    Vec2 position;
    bool down = false;
    bool edge = false;  // the button went down or up here (else a move)
};

// Devices (or the autopilot) report raw state with the set* calls at any time; update() turns
// it into this frame's view. Presses are queued, not sampled: a key or pointer that goes down
// and up again between two frames still counts as one press, at any frame rate. Digital keys ramp an axis
// towards its target like a keyboard does, so a held key reads 1.0 after a short time; analog sticks and
// scripted axis values are taken as they are.
class Input {
public:
    static constexpr float kAxisRampPerSecond = 3.0f;  // 0 to 1 in a third of a second

    // What this device can drive with, as the window finds it; hints name only these. A run
    // without a window has the keyboard alone, so scripted runs read the same hints everywhere.
    struct Devices {
        bool keyboard = true;
        bool pad = false;    // a controller is connected
        bool touch = false;  // a touch screen
        // A tilt sensor has given a reading in this run (tilt steering without Q / E). Until
        // one comes, tilt steering is worked by the on-screen arrows.
        bool tiltSensor = false;
        bool operator==(const Devices&) const = default;
    };
    void setDevices(const Devices& devices) { devices_ = devices; }
    const Devices& devices() const { return devices_; }
    // A finger has touched the screen in this run. Until then the on-screen pedals, arrows and
    // wheel stay small and faint: on a desktop they would only cover the road.
    void noteTouch() { touched_ = true; }
    bool touched() const { return touched_; }

    void setKey(Key key, bool down);
    // An analog value (stick, or the script's `axis`), -1..1. Clear it with clearAnalog.
    void setAnalog(std::string_view axis, float value);
    void clearAnalog(std::string_view axis);
    // Sideways tilt of the device, -1 (left) .. 1 (right).
    void setTilt(float tilt) { tiltRaw_ = tilt; }
    // Pointer (mouse or touch) in reference-canvas coordinates (1280x720, y down).
    void setPointer(Vec2 position, bool down);

    void update(float dt);

    float axis(std::string_view name) const;
    // The analog part of an axis alone (a stick, the script's `axis`), 0 when none is set.
    float analogAxis(std::string_view name) const;
    bool key(Key k) const { return keys_[index(k)]; }
    // The key went down since the last frame (held or already let go again).
    bool keyPressed(Key k) const { return presses_[index(k)] > 0; }
    int keyPresses(Key k) const { return presses_[index(k)]; }
    float tilt() const { return tilt_; }

    // Capture of the next key press, for choosing a key: while asked for, the window (or the
    // autopilot's `key scancode:N`) hands the next key's scancode here instead of working it.
    void captureNextKey(bool on) {
        capturing_ = on;
        captured_ = -1;
    }
    bool capturingKey() const { return capturing_; }
    void setCapturedKey(int scancode) {
        captured_ = scancode;
        capturing_ = false;
    }
    // The captured scancode once (-1 while none came).
    int takeCapturedKey() {
        int s = captured_;
        captured_ = -1;
        return s;
    }

    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerDown_; }
    // Some press (or release) came since the last frame; events() has them in order.
    bool pointerPressed() const;
    bool pointerReleased() const;
    // This frame's pointer changes, oldest first; empty when the pointer did nothing.
    const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }

private:
    static size_t index(Key k) { return static_cast<size_t>(k); }
    struct Axis {
        float value = 0;
        float analog = 0;
        bool hasAnalog = false;
    };
    Axis* find(std::string_view name);
    const Axis* find(std::string_view name) const;
    static void ramp(Axis& a, float target, float dt);

    std::array<bool, static_cast<size_t>(Key::Count)> keysRaw_{};
    std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
    std::array<int, static_cast<size_t>(Key::Count)> pressesRaw_{};
    std::array<int, static_cast<size_t>(Key::Count)> presses_{};
    Axis horizontal_, vertical_;
    float tiltRaw_ = 0, tilt_ = 0;
    Vec2 pointerRaw_{0, 0}, pointer_{0, 0};
    bool pointerDownRaw_ = false, pointerDown_ = false, pointerPrev_ = false;
    std::vector<PointerEvent> pointerQueue_, pointerEvents_;
    Devices devices_;
    bool touched_ = false;
    bool capturing_ = false;
    int captured_ = -1;
};

}  // namespace bh
