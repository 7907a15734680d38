// KeyBindings: stored keys, swaps, reset, damaged values, names, and captured presses.
#include <gtest/gtest.h>

#include "platform/engine/KeyBindings.h"
#include "platform/settings/SettingsStore.h"

namespace bh {
namespace {

// Checks how a scancode is turned into a Key, given the bindings kept in a SettingsStore. Tests
// change bindings with bindKey, resetKeyBindings or by storing raw numbers, then read them back
// with keyOfScancode and boundScancode, where a row is an index into bindableKeys(). Key::Count is
// the answer for a scancode that works no action. The last test sends presses through an Input,
// where capture comes before the actions.
constexpr int kW = 26, kS = 22, kA = 4, kI = 12, kEscape = 41, kUp = 82, kReturn = 40, kQ = 20;

TEST(KeyBindings, DefaultsAndFixedKeysWorkTheirActions) {
    SettingsStore s;
    struct Case {
        int scancode;
        Key key;
    };
    for (Case c : {Case{kW, Key::Up}, Case{kS, Key::Down}, Case{kA, Key::Left}, Case{7, Key::Right},
                   Case{kEscape, Key::Back}, Case{19, Key::Pause}, Case{6, Key::Camera}, Case{kUp, Key::Up},
                   Case{kReturn, Key::Submit}, Case{43, Key::Next}, Case{kQ, Key::Count}}) {
        EXPECT_EQ(keyOfScancode(&s, c.scancode), c.key) << c.scancode;
        // Without a store the default bindings apply, the same as with an empty one.
        EXPECT_EQ(keyOfScancode(nullptr, c.scancode), c.key) << c.scancode;
    }
}

TEST(KeyBindings, BindingMovesTheKeyAndSwapsWithTheActionThatHeldIt) {
    SettingsStore s;
    bindKey(s, 0, kI);  // accelerate on I: W works nothing now
    EXPECT_EQ(keyOfScancode(&s, kI), Key::Up);
    EXPECT_EQ(keyOfScancode(&s, kW), Key::Count);
    EXPECT_EQ(s.getInt("keyAccelerate"), kI);
    bindKey(s, 1, kI);  // brake takes I, accelerate gets brake's S
    EXPECT_EQ(keyOfScancode(&s, kI), Key::Down);
    EXPECT_EQ(keyOfScancode(&s, kS), Key::Up);
    EXPECT_EQ(boundScancode(&s, 0), kS);
    // A bound key goes before the key's fixed meaning; the arrow stays on its action too.
    bindKey(s, 4, kReturn);
    EXPECT_EQ(keyOfScancode(&s, kReturn), Key::Back);
    EXPECT_EQ(keyOfScancode(&s, kUp), Key::Up);
    resetKeyBindings(s);
    for (size_t row = 0; row < bindableKeys().size(); ++row)
        EXPECT_EQ(boundScancode(&s, row), bindableKeys()[row].defaultScancode);
    EXPECT_EQ(keyOfScancode(&s, kReturn), Key::Submit);
}

TEST(KeyBindings, StoredValuesThatAreNoScancodeReadAsTheDefaultAndBadBindsAreRefused) {
    SettingsStore s;
    // kScancodeLimit is the first number past the valid range. The up arrow is a real scancode,
    // but it has a fixed action and so cannot count as a stored binding either.
    for (int bad : {0, -5, kScancodeLimit, 1 << 30, kUp}) {
        s.setInt("keyAccelerate", bad);
        EXPECT_EQ(boundScancode(&s, 0), kW) << bad;
        EXPECT_EQ(keyOfScancode(&s, kW), Key::Up) << bad;
    }
    SettingsStore fresh;
    // Refused binds: scancode 0 here, then a row that does not exist. Neither may store anything
    // or throw the defaults out.
    bindKey(fresh, 0, 0);
    bindKey(fresh, 99, kI);
    bindKey(fresh, 0, 80);  // the left arrow stays on steering
    EXPECT_EQ(keyOfScancode(&fresh, 80), Key::Left);
    EXPECT_FALSE(fresh.hasKey("keyAccelerate"));
    EXPECT_EQ(keyOfScancode(&fresh, kI), Key::Count);
}

TEST(KeyBindings, NamesOfKeys) {
    struct Case {
        int scancode;
        const char* name;
    };
    // The digit keys run from 1 at 30 to 0 at 39, so 0 comes last. Scancode 300 has no name and
    // falls back to its number.
    for (Case c : {Case{kA, "A"}, Case{29, "Z"}, Case{30, "1"}, Case{39, "0"}, Case{58, "F1"},
                   Case{69, "F12"}, Case{kEscape, "ESCAPE"}, Case{kUp, "UP"}, Case{225, "LEFT SHIFT"},
                   Case{89, "KEYPAD 1"}, Case{98, "KEYPAD 0"}, Case{300, "KEY 300"}})
        EXPECT_EQ(scancodeName(c.scancode), c.name) << c.scancode;
}

TEST(KeyBindings, ACapturedPressWorksNothingAndIsHandedOverOnce) {
    SettingsStore s;
    Input input;
    input.captureNextKey(true);
    sendScancode(input, &s, kReturn, true);
    // The release is sent before the update too, so the whole press passes without Submit being
    // seen.
    sendScancode(input, &s, kReturn, false);
    input.update(0.02f);
    EXPECT_FALSE(input.keyPressed(Key::Submit));
    EXPECT_FALSE(input.capturingKey());
    EXPECT_EQ(input.takeCapturedKey(), kReturn);
    // Taking the key clears it, and -1 means that none is waiting.
    EXPECT_EQ(input.takeCapturedKey(), -1);
    // Once captured, keys work their actions again.
    sendScancode(input, &s, kW, true);
    input.update(0.02f);
    EXPECT_TRUE(input.keyPressed(Key::Up));
}

}  // namespace
}  // namespace bh
