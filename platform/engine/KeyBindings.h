// KeyBindings: which keyboard key works each action the player may move to another key.
#pragma once

#include <array>
#include <string>

#include "platform/input/Input.h"

namespace bh {

class SettingsStore;

// One action a player can rebind. Keys are keyboard scancodes (the USB usage numbers the
// window's keyboard reports). The arrows, Return, Space, Tab, Pause and a media Back key stay
// on their actions whatever is bound, so menus and driving always keep one working key.
struct BindableKey {
    Key key;
    const char* settingsKey;  // one int per action in the store; absent means the default
    int defaultScancode;
    const char* label;  // the action's name on the controls page
};

inline constexpr int kScancodeLimit = 512;  // scancodes are below this
// Escape never becomes a binding: while the controls page waits for a key it calls the wait off,
// so a player who changed their mind is never left with Escape on some action.
inline constexpr int kEscapeScancode = 41;

// In the order the controls page lists them: accelerate, brake / reverse, steer left, steer
// right, back, pause, camera. The defaults are W, S, A, D, Escape, P and C.
const std::array<BindableKey, 7>& bindableKeys();

// The key bound to row `row` of bindableKeys() (the default when none is stored or the stored
// value is no scancode).
int boundScancode(const SettingsStore* settings, size_t row);

// The action a scancode works: an arrow its own, then a bound key, then the other keys that never
// move; Count for none.
Key keyOfScancode(const SettingsStore* settings, int scancode);

// Binds row `row` to `scancode`. An action that held the key takes this row's old key, so no
// key works two actions and no action is left without one. The arrows are never bound: they
// stay on driving and the menus' highlight, so a stored value of an arrow is not used.
void bindKey(SettingsStore& settings, size_t row, int scancode);
// Every action back on its default key.
void resetKeyBindings(SettingsStore& settings);

// A short upper-case name for a scancode ("W", "ESCAPE", "LEFT", "F5"); "KEY 123" for others.
std::string scancodeName(int scancode);

// A key that went down or up by scancode, as the window or the autopilot reports it: while a
// capture is asked for, a press is captured and works nothing; otherwise it works its action.
void sendScancode(Input& input, const SettingsStore* settings, int scancode, bool down);

}  // namespace bh
