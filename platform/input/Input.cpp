// Input: per-frame axis ramping and edge detection.
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace bh {

namespace {
// Indexed by Key's value, so the order must follow the enum. A key added there without a name here
// leaves a null pointer that keyNamed would then compare.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kKeyNames = {
    "back", "left", "right", "up", "down", "submit", "pause", "next", "previous", "camera"};
// A frame that never comes (a stalled loop) must not let the queue grow without end: moves
// fold into one, and past this many presses the oldest go.
constexpr size_t kMaxPointerEvents = 256;
}  // namespace

const char* nameOfKey(Key key) {
    auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "";
}

Key keyNamed(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return Key::Count;
}

void Input::setKey(Key key, bool down) {
    size_t i = index(key);
    if (i >= keysRaw_.size()) return;
    // Only a change from up to down counts, so key repeat adds nothing. A tap that ends before the
    // next update still leaves its press counted, though the key reads as up.
    if (down && !keysRaw_[i]) ++pressesRaw_[i];
    keysRaw_[i] = down;
}

void Input::setPointer(Vec2 position, bool down) {
    // The edge is judged against the previous raw state, so this must come before pointerDownRaw_
    // is overwritten.
    PointerEvent e{position, down, down != pointerDownRaw_};
    pointerRaw_ = position;
    pointerDownRaw_ = down;
    // A move to the place last queued, or with an empty queue to last frame's position, tells
    // nothing new.
    if (!e.edge && position == (pointerQueue_.empty() ? pointer_ : pointerQueue_.back().position)) return;
    // Moves between two changes fold into the last one: only where the pointer ended counts.
    if (!e.edge && !pointerQueue_.empty() && !pointerQueue_.back().edge)
        pointerQueue_.back() = e;
    else
        pointerQueue_.push_back(e);
    // Each call adds at most one event, so removing one is enough to hold the limit.
    if (pointerQueue_.size() > kMaxPointerEvents) pointerQueue_.erase(pointerQueue_.begin());
}

// Searches the frame's events rather than the final button state, so a click that starts and ends
// within one frame reports both a press and a release.
bool Input::pointerPressed() const {
    for (const PointerEvent& e : pointerEvents_)
        if (e.edge && e.down) return true;
    return false;
}

bool Input::pointerReleased() const {
    for (const PointerEvent& e : pointerEvents_)
        if (e.edge && !e.down) return true;
    return false;
}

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

// Moves the value towards the target by at most one step. From 0.6 with target -1, it drops to 0
// first and then goes one step below.
void Input::ramp(Axis& a, float target, float dt) {
    // Reversing direction snaps through zero, as keyboards do in driving games.
    if (target != 0 && a.value != 0 && (target > 0) != (a.value > 0)) a.value = 0;
    float stepSize = kAxisRampPerSecond * dt;
    // Landing exactly on a target within reach keeps the value from swinging around it.
    if (std::fabs(target - a.value) <= stepSize)
        a.value = target;
    else
        a.value += target > a.value ? stepSize : -stepSize;
}

// Publishes what the setters gathered since the last call, so readers see one steady state for the
// whole frame. Press counts start again from zero, but keysRaw_ stays, since a held key sends no
// new change.
void Input::update(float dt) {
    keys_ = keysRaw_;
    presses_ = pressesRaw_;
    pressesRaw_ = {};
    pointerPrev_ = pointerDown_;
    pointerDown_ = pointerDownRaw_;
    pointer_ = pointerRaw_;
    // The swap hands over the queued events; the clear then drops last frame's, which the swap
    // left in the queue.
    pointerEvents_.swap(pointerQueue_);
    pointerQueue_.clear();
    tilt_ = std::clamp(tiltRaw_, -1.0f, 1.0f);
    // Opposite keys held together cancel to 0, so the axis ramps back to the centre.
    float h = (keys_[index(Key::Right)] ? 1.0f : 0.0f) - (keys_[index(Key::Left)] ? 1.0f : 0.0f);
    float v = (keys_[index(Key::Up)] ? 1.0f : 0.0f) - (keys_[index(Key::Down)] ? 1.0f : 0.0f);
    ramp(horizontal_, h, dt);
    ramp(vertical_, v, dt);
}

float Input::axis(std::string_view name) const {
    const Axis* a = find(name);
    if (!a) return 0;
    // An analog value wins while set, even at 0. The key ramp goes on underneath, and clearAnalog
    // uncovers it.
    return a->hasAnalog ? a->analog : a->value;
}

}  // namespace bh

namespace bh {

// Unlike axis(), this never falls back to the keys: without an analog value it gives 0.
float Input::analogAxis(std::string_view name) const {
    const Axis* a = find(name);
    return a && a->hasAnalog ? a->analog : 0.0f;
}

}  // namespace bh
