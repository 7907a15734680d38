// WindowPlacement: where the player left the window (size, position, full screen) and the
// vsync choice, kept in window.json in the data folder between runs.
#pragma once

#include <string>

namespace bh {

struct WindowPlacement {
    static constexpr int kMinWidth = 320, kMinHeight = 180, kMaxSide = 16384, kMaxOffset = 65536;
    bool known = false;  // a file was read: x and y are the player's, not "centred"
    int x = 0, y = 0;
    int width = 1280, height = 720;  // the windowed size, also while full screen
    bool fullscreen = false;
    bool vsync = true;
};

// Reads dataDir/window.json; a missing file gives the defaults, a damaged one is reported
// (file and field) and gives the defaults too.
WindowPlacement loadWindowPlacement(const std::string& dataDir);
// Writes it whole (a temporary file renamed over the old one); false with `error`.
bool saveWindowPlacement(const std::string& dataDir, const WindowPlacement& placement, std::string& error);

}  // namespace bh
