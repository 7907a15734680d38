// The windowed game: SDL2 window, GL drawing, devices and sound around Engine::tick.
#pragma once

#include <functional>
#include <string>

namespace bh {

class Engine;
class Recorder;

struct WindowOptions {
    std::string screenshotPath;
    int screenshotFrame = 0;
    bool fullscreen = false;
    Recorder* recorder = nullptr;
    int width = 1280;
    int height = 720;
    // Where window.json (the player's window size, place, full screen and vsync) lives; empty:
    // nothing is remembered. Screenshots never use it: they need the asked size.
    std::string dataDir;
    int vsync = -1;        // -1 as remembered (on at first), 0 off, 1 on; a choice given is remembered
    std::string iconPath;  // a BMP with alpha for the window's icon; empty or missing: none
    std::string controllerMappings;  // extra controller mappings (SDL's text format) if present
};

// No window could be opened (no display, no OpenGL 3.3).
constexpr int kExitNoDisplay = 1;

// Runs the game in a window until it quits, then calls `then` with the process exit code. On
// the desktop that happens before runWindowed returns; in the browser later, from the last
// frame (see FrameLoop.h), so `engine` must outlive the run.
void runWindowed(Engine& engine, const WindowOptions& options, std::function<void(int)> then);
// The launcher: lets the player pick one of the games index's games; remembers the last
// choice in dataDir; then calls `then` with the game, or with "" when the window was closed
// (exit code 0), could not open (kExitNoDisplay), the index is bad (kExitBadData) or a stop
// signal came (its exit code). Like runWindowed, `then` may run after runLauncher returns.
void runLauncher(const std::string& assetsRoot, const std::string& dataDir, const WindowOptions& options,
                 std::function<void(const std::string& game, int exitCode)> then);

}  // namespace bh
