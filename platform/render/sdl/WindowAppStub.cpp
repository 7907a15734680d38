// Stand-in until the window exists: reports that only headless runs work.
#include <iostream>

#include "platform/render/sdl/WindowApp.h"

namespace bh {
int runWindowed(Engine&, const WindowOptions&) {
    std::cerr << "boxhaul: the window is not built yet; use --headless --script FILE\n";
    return 2;
}
std::string runLauncher(const std::string&, const std::string&, const WindowOptions&) { return "missions"; }
}  // namespace bh
