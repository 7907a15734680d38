// LauncherHint: the launcher's line of how to choose, play, quit and go full screen.
#include "platform/render/LauncherHint.h"

namespace bh {

std::string launcherHint(const LauncherPlace& place) {
    const Input::Devices& d = place.devices;
    if (d.touch) return "Tap a game to play";
    const char* dot = "  ·  ";
    std::string line = d.pad ? "Left / Right or the D-pad to choose" : "Left / Right to choose";
    line += dot;
    line += d.pad ? "Enter or A to play" : "Enter to play";
    if (place.canQuit) {
        line += dot;
        line += d.pad ? "Esc or B to quit" : "Esc to quit";
    }
    if (!place.fullScreenKey.empty()) line += dot + place.fullScreenKey + " full screen";
    return line;
}

}  // namespace bh
