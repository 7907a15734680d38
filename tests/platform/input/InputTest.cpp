// Input: keyboard ramping of the axes, analog values and edges.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using namespace bh;

// Drives Input by hand with key, pointer and analog settings, then checks what it reports after
// each update. The setters give the raw state, and update with a time step turns it into axis
// values and one-frame edges, so the tests call it before they read. Thirty updates of 1/60 s,
// half a second, are enough for a full ramp.
TEST(Input, HeldKeyRampsToFullWithinAShortTimeAndBackOnRelease) {
    Input in;
    in.setKey(Key::Up, true);
    in.update(1.0f / 60);
    EXPECT_GT(in.axis("Vertical"), 0.0f);
    EXPECT_LT(in.axis("Vertical"), 1.0f);
    for (int i = 0; i < 30; ++i) in.update(1.0f / 60);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 1.0f);
    in.setKey(Key::Up, false);
    for (int i = 0; i < 30; ++i) in.update(1.0f / 60);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.0f);
}

TEST(Input, ReversingSnapsThroughZeroAndAnalogWins) {
    Input in;
    in.setKey(Key::Right, true);
    for (int i = 0; i < 30; ++i) in.update(1.0f / 60);
    in.setKey(Key::Right, false);
    in.setKey(Key::Left, true);
    // A single update already gives a negative value, so the axis doesn't first ramp down from 1.
    in.update(1.0f / 60);
    EXPECT_LT(in.axis("Horizontal"), 0.0f);
    in.setAnalog("Horizontal", 0.25f);
    in.update(1.0f / 60);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.25f);
    in.clearAnalog("Horizontal");
    // Left is still held, so the keyboard takes over again.
    in.update(1.0f / 60);
    EXPECT_LT(in.axis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(in.axis("NoSuchAxis"), 0.0f);
}

TEST(Input, KeyAndPointerEdgesLastOneFrame) {
    Input in;
    in.setKey(Key::Back, true);
    in.setPointer({10, 10}, true);
    in.update(0.016f);
    EXPECT_TRUE(in.keyPressed(Key::Back));
    EXPECT_TRUE(in.pointerPressed());
    in.update(0.016f);
    EXPECT_FALSE(in.keyPressed(Key::Back));
    EXPECT_TRUE(in.key(Key::Back));
    EXPECT_TRUE(in.pointerHeld());
    in.setPointer({10, 10}, false);
    in.update(0.016f);
    EXPECT_TRUE(in.pointerReleased());
}
