// Input: per-frame axis ramping and edge detection.
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace bh {

Input::Axis* Input::find(std::string_view name) {
    if (name == "Horizontal") return &horizontal_;
    if (name == "Vertical") return &vertical_;
    return nullptr;
}

const Input::Axis* Input::find(std::string_view name) const {
    return const_cast<Input*>(this)->find(name);
}

void Input::setAnalog(std::string_view axis, float value) {
    if (Axis* a = find(axis)) {
        a->analog = std::clamp(value, -1.0f, 1.0f);
        a->hasAnalog = true;
    }
}

void Input::clearAnalog(std::string_view axis) {
    if (Axis* a = find(axis)) {
        a->hasAnalog = false;
        a->analog = 0;
    }
}

void Input::ramp(Axis& a, float target, float dt) {
    // Reversing direction snaps through zero, as keyboards do in driving games.
    if (target != 0 && a.value != 0 && (target > 0) != (a.value > 0)) a.value = 0;
    float stepSize = kAxisRampPerSecond * dt;
    if (std::fabs(target - a.value) <= stepSize) a.value = target;
    else a.value += target > a.value ? stepSize : -stepSize;
}

void Input::update(float dt) {
    keysPrev_ = keys_;
    keys_ = keysRaw_;
    pointerPrev_ = pointerDown_;
    pointerDown_ = pointerDownRaw_;
    pointer_ = pointerRaw_;
    tilt_ = std::clamp(tiltRaw_, -1.0f, 1.0f);
    float h = (keys_[index(Key::Right)] ? 1.0f : 0.0f) - (keys_[index(Key::Left)] ? 1.0f : 0.0f);
    float v = (keys_[index(Key::Up)] ? 1.0f : 0.0f) - (keys_[index(Key::Down)] ? 1.0f : 0.0f);
    ramp(horizontal_, h, dt);
    ramp(vertical_, v, dt);
}

float Input::axis(std::string_view name) const {
    const Axis* a = find(name);
    if (!a) return 0;
    return a->hasAnalog ? a->analog : a->value;
}

}  // namespace bh
