// DriveStage: the drivable scenes the window benchmarks measure, each reached and started by an
// autopilot script in bench/drive, with the window and renderer they are drawn through.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/gl/GameRenderer.h"
#include "platform/render/sdl/GlWindow.h"

namespace bh::bench {

constexpr int kWidth = 1280, kHeight = 720;

struct DriveScene {
    std::string label;   // short name in the printed figures
    std::string game;    // scene list in assets/games
    std::string script;  // file in bench/drive; its "# settings: KEY=VALUE ..." line seeds the store
};

// Town, forest, both level scenes and a tour level.
const std::vector<DriveScene>& driveScenes();
const DriveScene* findDriveScene(const std::string& label);

// A game started as a headless run would (a shown advert closes at once), its settings seeded
// and its script run, so that it stands in the scene with the vehicle under way. Null with
// `error` when the game or the script fails.
std::unique_ptr<Engine> startDriving(const DriveScene& scene, std::string& error);

// The benchmark window at 1280x720 without vsync, and a renderer for it.
GlWindow* openWindow(std::string& error);
void closeWindow();

// Without a display, runs the program again under a virtual one, with llvmpipe on 2 threads
// unless LP_NUM_THREADS says otherwise.
void ensureDisplay(int argc, char** argv);

}  // namespace bh::bench
