// The driving hints name only the controls that work on this device with this steering type.
#include <gtest/gtest.h>

#include "common/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyBindings.h"
#include "platform/settings/SettingsStore.h"
#include "shell/ControlsHint.h"
#include "tests/support/EngineFixture.h"

namespace {

using Devices = bh::Input::Devices;
// The four flags are positional: keyboard, controller, touch and tilt sensor, as the rows built
// from them below show. Swapping two would still compile and quietly test another device.
constexpr Devices kDesktop{true, false, false, false};
constexpr Devices kDesktopPad{true, true, false, false};
constexpr Devices kPhone{false, false, true, true};
constexpr Devices kTabletNoSensor{false, false, true, false};

TEST(ControlsHintTest, EachDeviceAndSteeringTypeGetsTheControlsThatWorkThere) {
    const std::string keys = "Arrows or W A S D drive and steer; Down brakes and reverses.";
    const std::string pad = "A controller's left stick steers, its triggers drive and brake.";
    struct Case {
        const char* what;
        Devices devices;
        int32_t steering;
        std::string drive;
        std::string steer;
    };
    const Case cases[] = {
        // The first-run steering on a desktop is tilt: no sensor, so keys and Q / E, no on-screen promise.
        {"desktop, tilt", kDesktop, 1, keys, "STEER WITH Q / E OR LEFT / RIGHT"},
        {"desktop, arrows", kDesktop, 0, keys, "STEER WITH LEFT / RIGHT OR A / D"},
        {"desktop with a pad", kDesktopPad, 2, keys + " " + pad, "STEER WITH LEFT / RIGHT OR A / D"},
        {"phone, tilt", kPhone, 1, "GAS and BRAKE drive; tilt the device to steer.", "TILT TO STEER"},
        {"phone, wheel", kPhone, 2, "GAS and BRAKE drive; turn the on-screen wheel to steer.",
         "STEER WITH LEFT / RIGHT OR A / D"},
        {"phone, arrows", kPhone, 0, "GAS and BRAKE drive; the on-screen arrows steer.",
         "STEER WITH LEFT / RIGHT OR A / D"},
        // No tilt reading: the arrows take over tilt's place, and the hints say so.
        {"touch without a tilt reading, tilt", kTabletNoSensor, 1,
         "GAS and BRAKE drive; no tilt reading has come, so the on-screen arrows steer.",
         "NO TILT READING: THE ARROWS STEER"},
        {"a pad alone", Devices{false, true, false, false}, 0, pad, "LEFT STICK TO STEER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ControlsHint::driveLine(c.devices, c.steering).english(), c.drive);
        EXPECT_EQ(ControlsHint::steerLine(c.devices, c.steering).english(), c.steer);
    }
}

// "Tap" only where there is a screen to tap.
TEST(ControlsHintTest, TheOptionsLineFitsTheDeviceInUse) {
    struct Case {
        const char* what;
        Devices devices;
        std::string line;
    };
    const Case cases[] = {
        {"desktop", kDesktop, "Click a setting, or pick it with the arrows and press Enter"},
        {"desktop with a pad", kDesktopPad, "Click a setting, or pick it with the arrows and press Enter"},
        {"phone", kPhone, "Tap a setting to change it"},
        {"a pad alone", Devices{false, true, false, false}, "Press A on a setting to change it"},
    };
    for (const Case& c : cases) EXPECT_EQ(ControlsHint::settingsLine(c.devices), c.line) << c.what;
}

TEST(ControlsHintTest, FollowsTheStoredSteeringAndAControllerPluggedInLater) {
    bh::Engine engine{bh::EngineOptions{}};
    engine.settings().setInt(keys::kController, 1);
    auto* hint = engine.scenes().createObject("hint")->addComponent<ControlsHint>();
    hint->Drive = engine.scenes().createObject("drive")->addComponent<bh::Text>();
    hint->Steer = engine.scenes().createObject("steer")->addComponent<bh::Text>();
    bh::test::stepFrames(engine, 1);
    EXPECT_EQ(hint->Drive->text, ControlsHint::driveLine(kDesktop, 1).english());
    EXPECT_EQ(hint->Steer->text, "STEER WITH Q / E OR LEFT / RIGHT");
    engine.input().setDevices(kDesktopPad);
    bh::test::stepFrames(engine, 1);
    EXPECT_EQ(hint->Drive->text, ControlsHint::driveLine(kDesktopPad, 1).english());
    // Keys moved on the controls page are the keys named.
    engine.input().setDevices(kDesktop);
    engine.settings().setInt(keys::kController, 0);
    bh::bindKey(engine.settings(), 0, 12);  // accelerate on I
    bh::bindKey(engine.settings(), 2, 13);  // steer left on J
    bh::test::stepFrames(engine, 1);
    EXPECT_EQ(hint->Drive->text, "Arrows or I J S D drive and steer; Down brakes and reverses.");
    EXPECT_EQ(hint->Steer->text, "STEER WITH LEFT / RIGHT OR J / D");
}

}  // namespace
