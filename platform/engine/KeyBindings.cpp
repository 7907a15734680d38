// KeyBindings: bound keys in the store, the fixed keys, and the names of keys.
#include "platform/engine/KeyBindings.h"

#include "platform/settings/SettingsStore.h"

namespace bh {

namespace {
// USB keyboard usage numbers, which the window's scancodes are.
constexpr int kA = 4, kZ = 29, k1 = 30, k0 = 39, kReturn = 40, kEscape = 41, kBackspace = 42, kTab = 43,
              kSpace = 44, kF1 = 58, kF12 = 69, kPause = 72, kRight = 79, kLeft = 80, kDown = 81, kUp = 82,
              kKpEnter = 88, kAcBack = 270;

// The position in this table is the `row` that callers pass, so reordering it changes which action
// a row means. Default letters count on from kA = 4: 26 is 22 letters after A, which is W.
const std::array<BindableKey, 7> kBindable{{
    {Key::Up, "keyAccelerate", 26, "ACCELERATE"},
    {Key::Down, "keyBrake", 22, "BRAKE / REVERSE"},
    {Key::Left, "keySteerLeft", kA, "STEER LEFT"},
    {Key::Right, "keySteerRight", 7, "STEER RIGHT"},
    {Key::Back, "keyBack", kEscape, "BACK"},
    {Key::Pause, "keyPause", 19, "PAUSE"},
    {Key::Camera, "keyCamera", 6, "CAMERA"},
}};

// Zero counts as no key, and the limit itself is excluded, so 1 to 511 pass.
bool isScancode(int v) {
    return v > 0 && v < kScancodeLimit;
}
// Relies on the four arrows being consecutive: 79 right, 80 left, 81 down, 82 up.
bool isArrow(int scancode) {
    return scancode >= kRight && scancode <= kUp;
}

// Key::Count stands for "no action"; callers must test for it before using the result as a key.
Key fixedKey(int scancode) {
    switch (scancode) {
        case kLeft:
            return Key::Left;
        case kRight:
            return Key::Right;
        case kUp:
            return Key::Up;
        case kDown:
            return Key::Down;
        case kAcBack:
            return Key::Back;
        case kReturn:
        case kKpEnter:
        case kSpace:
            return Key::Submit;
        case kPause:
            return Key::Pause;
        case kTab:
            return Key::Next;
        default:
            return Key::Count;
    }
}
}  // namespace

const std::array<BindableKey, 7>& bindableKeys() {
    return kBindable;
}

int boundScancode(const SettingsStore* settings, size_t row) {
    // at() throws for a row outside the table, whereas bindKey ignores such a row.
    const BindableKey& b = kBindable.at(row);
    if (!settings) return b.defaultScancode;
    int v = settings->getInt(b.settingsKey, b.defaultScancode);
    // Bad stored values are filtered on reading and left in the store: 600 or the arrow 80 both
    // yield the row's default.
    return isScancode(v) && !isArrow(v) ? v : b.defaultScancode;
}

Key keyOfScancode(const SettingsStore* settings, int scancode) {
    if (isArrow(scancode)) return fixedKey(scancode);
    // Bound keys are looked up before the fixed ones, so with Space (44) bound to row 0 the result
    // is Key::Up, not Key::Submit. If the store gives two rows the same key, the lower row wins.
    for (size_t row = 0; row < kBindable.size(); ++row)
        if (boundScancode(settings, row) == scancode) return kBindable[row].key;
    return fixedKey(scancode);
}

void bindKey(SettingsStore& settings, size_t row, int scancode) {
    if (!isScancode(scancode) || isArrow(scancode) || row >= kBindable.size()) return;
    // Read before anything is written, since a row that loses its key receives this one. With the
    // defaults, binding row 0 to 22 finds 22 on row 1, stores 26 there, then stores 22 on row 0.
    int old = boundScancode(&settings, row);
    for (size_t other = 0; other < kBindable.size(); ++other)
        if (other != row && boundScancode(&settings, other) == scancode)
            settings.setInt(kBindable[other].settingsKey, old);
    settings.setInt(kBindable[row].settingsKey, scancode);
}

void resetKeyBindings(SettingsStore& settings) {
    // Compares the raw stored number, not boundScancode, so an unusable value such as 600 is
    // overwritten too. Rows already at their default are not written.
    for (const BindableKey& b : kBindable)
        if (settings.getInt(b.settingsKey, b.defaultScancode) != b.defaultScancode)
            settings.setInt(b.settingsKey, b.defaultScancode);
}

std::string scancodeName(int s) {
    if (s >= kA && s <= kZ) return std::string(1, static_cast<char>('A' + (s - kA)));
    // The digit run is 1 to 9 followed by 0, so 38 gives "9" and 39 needs its own line below.
    if (s >= k1 && s < k0) return std::string(1, static_cast<char>('1' + (s - k1)));
    if (s == k0) return "0";
    if (s >= kF1 && s <= kF12) return "F" + std::to_string(s - kF1 + 1);
    switch (s) {
        case kReturn:
            return "RETURN";
        case kEscape:
            return "ESCAPE";
        case kBackspace:
            return "BACKSPACE";
        case kTab:
            return "TAB";
        case kSpace:
            return "SPACE";
        case kPause:
            return "PAUSE";
        case kRight:
            return "RIGHT";
        case kLeft:
            return "LEFT";
        case kDown:
            return "DOWN";
        case kUp:
            return "UP";
        case kKpEnter:
            return "KEYPAD ENTER";
        case 45:
            return "-";
        case 46:
            return "=";
        case 47:
            return "[";
        case 48:
            return "]";
        case 49:
            return "\\";
        case 51:
            return ";";
        case 52:
            return "'";
        case 53:
            return "`";
        case 54:
            return ",";
        case 55:
            return ".";
        case 56:
            return "/";
        case 57:
            return "CAPS LOCK";
        case 73:
            return "INSERT";
        case 74:
            return "HOME";
        case 75:
            return "PAGE UP";
        case 76:
            return "DELETE";
        case 77:
            return "END";
        case 78:
            return "PAGE DOWN";
        case 224:
            return "LEFT CTRL";
        case 225:
            return "LEFT SHIFT";
        case 226:
            return "LEFT ALT";
        case 228:
            return "RIGHT CTRL";
        case 229:
            return "RIGHT SHIFT";
        case 230:
            return "RIGHT ALT";
        default:
            break;
    }
    // The keypad digits also end with 0: 93 gives "KEYPAD 5" and 98 gives "KEYPAD 0".
    if (s >= 89 && s <= 98) return "KEYPAD " + std::to_string(s == 98 ? 0 : s - 88);
    return "KEY " + std::to_string(s);
}

void sendScancode(Input& input, const SettingsStore* settings, int scancode, bool down) {
    // Only presses are captured. A release goes on to setKey even during a capture, so a key held
    // when the capture began still gets its key-up.
    if (down && input.capturingKey()) {
        input.setCapturedKey(scancode);
        return;
    }
    Key key = keyOfScancode(settings, scancode);
    if (key != Key::Count) input.setKey(key, down);
}

}  // namespace bh
