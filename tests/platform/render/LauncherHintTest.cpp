// The launcher's hint names only what works: taps on a touch screen, the controller's buttons
// beside the keys, no quitting where the program cannot end itself, the platform's own
// full-screen key. Its keys move the selected card as the game's menus move the highlight.
#include <gtest/gtest.h>

#include "platform/render/LauncherHint.h"
#include "platform/render/sdl/LauncherKeys.h"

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
    for (const Case& c : cases) EXPECT_EQ(launcherHint(c.place).english(), c.hint) << c.what;
}

TEST(LauncherKeys, TabMovesOnAndShiftTabBack) {
    struct Case {
        SDL_Scancode key;
        Uint16 mod;
        int step;
    };
    const Case cases[] = {
        {SDL_SCANCODE_TAB, KMOD_NONE, 1},    {SDL_SCANCODE_TAB, KMOD_LSHIFT, -1},
        {SDL_SCANCODE_TAB, KMOD_RSHIFT, -1}, {SDL_SCANCODE_RIGHT, KMOD_LSHIFT, 1},
        {SDL_SCANCODE_LEFT, KMOD_NONE, -1},  {SDL_SCANCODE_A, KMOD_NONE, -1},
        {SDL_SCANCODE_D, KMOD_NONE, 1},      {SDL_SCANCODE_RETURN, KMOD_NONE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcherMoveOfKey(c.key, c.mod), c.step) << SDL_GetScancodeName(c.key) << " mod " << c.mod;
}
