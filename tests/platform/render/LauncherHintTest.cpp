// The launcher's hint names only what works: taps on a touch screen, the controller's buttons
// beside the keys, no quitting where the program cannot end itself, the platform's own
// full-screen key.
#include <gtest/gtest.h>

#include "platform/render/LauncherHint.h"

using namespace bh;

TEST(LauncherHint, NamesWhatTheDeviceAndPlatformOffer) {
    const Input::Devices keys{true, false, false, false}, pad{true, true, false, false},
        phone{true, false, true, true};
    struct Case {
        const char* what;
        LauncherPlace place;
        const char* hint;
    };
    const Case cases[] = {
        {"desktop",
         {keys, true, "F11"},
         "Left / Right to choose  ·  Enter to play  ·  Esc to quit  ·  F11 full screen"},
        {"desktop with a controller",
         {pad, true, "F11"},
         "Left / Right or the D-pad to choose  ·  Enter or A to play  ·  Esc or B to quit  ·  F11 full "
         "screen"},
        {"browser", {keys, false, "F"}, "Left / Right to choose  ·  Enter to play  ·  F full screen"},
        {"browser with a controller",
         {pad, false, "F"},
         "Left / Right or the D-pad to choose  ·  Enter or A to play  ·  F full screen"},
        {"no full-screen key", {keys, true, ""}, "Left / Right to choose  ·  Enter to play  ·  Esc to quit"},
        {"phone", {phone, false, "F"}, "Tap a game to play"},
    };
    for (const Case& c : cases) EXPECT_EQ(launcherHint(c.place), c.hint) << c.what;
}
