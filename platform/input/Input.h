// Input: the axes "Horizontal" and "Vertical", keys, the pointer and tilt, from devices or a script.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/Math.h"

namespace bh {

enum class Key { Back, Left, Right, Up, Down, Count };

// Devices (or the autopilot) report raw state with the set* calls at any time; update() turns
// it into this frame's view. Digital keys ramp an axis towards its target like a keyboard
// does, so a held key reads 1.0 after a short time; analog sticks and scripted axis values
// are taken as they are.
class Input {
public:
    static constexpr float kAxisRampPerSecond = 3.0f;  // 0 to 1 in a third of a second

    void setKey(Key key, bool down) { keysRaw_[index(key)] = down; }
    // An analog value (stick, or the script's `axis`), -1..1. Clear it with clearAnalog.
    void setAnalog(std::string_view axis, float value);
    void clearAnalog(std::string_view axis);
    // Sideways tilt of the device, -1 (left) .. 1 (right).
    void setTilt(float tilt) { tiltRaw_ = tilt; }
    // Pointer (mouse or touch) in reference-canvas coordinates (1280x720, y down).
    void setPointer(Vec2 position, bool down) {
        pointerRaw_ = position;
        pointerDownRaw_ = down;
    }

    void update(float dt);

    float axis(std::string_view name) const;
    bool key(Key k) const { return keys_[index(k)]; }
    bool keyPressed(Key k) const { return keys_[index(k)] && !keysPrev_[index(k)]; }
    bool keyReleased(Key k) const { return !keys_[index(k)] && keysPrev_[index(k)]; }
    float tilt() const { return tilt_; }

    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerDown_; }
    bool pointerPressed() const { return pointerDown_ && !pointerPrev_; }
    bool pointerReleased() const { return !pointerDown_ && pointerPrev_; }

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
    std::array<bool, static_cast<size_t>(Key::Count)> keysPrev_{};
    Axis horizontal_, vertical_;
    float tiltRaw_ = 0, tilt_ = 0;
    Vec2 pointerRaw_{0, 0}, pointer_{0, 0};
    bool pointerDownRaw_ = false, pointerDown_ = false, pointerPrev_ = false;
};

}  // namespace bh
