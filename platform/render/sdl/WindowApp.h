// The windowed game: SDL2 window, GL drawing, devices and sound around Engine::tick.
#pragma once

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
};

// No window could be opened (no display, no OpenGL 3.3).
constexpr int kExitNoDisplay = 1;

// Runs the game in a window until it quits; returns the process exit code.
int runWindowed(Engine& engine, const WindowOptions& options);
// The launcher: lets the player pick "missions", "levels" or "tour"; remembers the last
// choice in dataDir; returns "" when the window was closed (exitCode 0), could not open
// (kExitNoDisplay) or a stop signal came (its exit code).
std::string runLauncher(const std::string& assetsRoot, const std::string& dataDir, const WindowOptions& options,
                        int& exitCode);

}  // namespace bh
