// LauncherHint: the line under the launcher's cards, naming only what works where it runs.
#pragma once

#include <string>

#include "platform/input/Input.h"
#include "platform/ui/Message.h"

namespace bh {

// What the launcher can offer on this device and platform.
struct LauncherPlace {
    Input::Devices devices;
    bool canQuit = true;                // a page cannot end itself: no "to quit" there
    std::string fullScreenKey = "F11";  // "" when no key of the game's own takes the screen
};

// A touch screen is tapped; otherwise the keys (and a controller's buttons beside them).
Message launcherHint(const LauncherPlace& place);

}  // namespace bh
