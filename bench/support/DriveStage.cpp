// DriveStage: scene table, start-up through the autopilot, window and figure lines.
#include "bench/support/DriveStage.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/engine/Startup.h"
#include "platform/render/sdl/WindowApp.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"

namespace bh::bench {

// The table is a function-local static, built on the first call and kept until the program exits,
// so references and pointers to its entries stay valid. The frame benchmark relies on this: it
// registers the address of an entry and uses it only when the benchmarks run.
const std::vector<DriveScene>& driveScenes() {
    static const std::vector<DriveScene> scenes = {
        {"town", "missions", "town.script"},     {"forest", "missions", "forest.script"},
        {"levels1", "levels", "levels1.script"}, {"levels2", "levels", "levels2.script"},
        {"tour1", "tour", "tour1.script"},
    };
    return scenes;
}

// The label must match exactly; an unknown one gives null, which the caller has to check.
const DriveScene* findDriveScene(const std::string& label) {
    for (const DriveScene& s : driveScenes())
        if (s.label == label) return &s;
    return nullptr;
}

namespace {
// "# settings: A=1 B=2" anywhere in the script's header comments.
void seedSettings(Engine& engine, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    const std::string mark = "# settings:";
    while (std::getline(lines, line)) {
        // rfind from position 0 can match only at the start of the line, so an indented mark is
        // passed over.
        if (line.rfind(mark, 0) != 0) continue;
        std::istringstream pairs(line.substr(mark.size()));
        std::string pair;
        while (pairs >> pair) {
            size_t eq = pair.find('=');
            if (eq == std::string::npos) continue;
            // "A=1" stores 1 under A. Text that is not a number stores 0, as atoi does.
            engine.settings().setInt(pair.substr(0, eq), std::atoi(pair.c_str() + eq + 1));
        }
    }
}
}  // namespace

std::unique_ptr<Engine> startDriving(const DriveScene& scene, std::string& error) {
    std::string path = std::string(BOXHAUL_BENCH_DRIVE) + "/" + scene.script;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptCommand> commands;
    // A file that did not open is caught first, so parseScript never sees its empty text.
    if (!in || !parseScript(text.str(), path, commands, error)) {
        error = "cannot use script " + path + " " + error;
        return nullptr;
    }
    EngineOptions o;
    o.assetsRoot = BOXHAUL_ASSETS;
    o.game = scene.game;
    o.headless = true;
    auto engine = std::make_unique<Engine>(o);
    setUpAdService(*engine, AdOverrides{});
    // The settings go in before start(), so the game finds them already there as it starts.
    seedSettings(*engine, text.str());
    setLogSink([](std::string_view) {});
    bool started = engine->start();
    int code = started ? ScriptRunner(*engine, 1.0f / 60.0f).run(commands) : kExitBadData;
    // Done before the result is looked at, so the silent sink is gone on failure as well as on
    // success.
    setLogSink({});
    if (code != kExitOk) {
        error = scene.label + ": the drive script stopped with code " + std::to_string(code);
        return nullptr;
    }
    return engine;
}

GlWindow* openWindow(std::string& error) {
    WindowOptions wo;
    wo.width = kWidth;
    wo.height = kHeight;
    wo.screenshotPath = "(benchmark)";  // exact size, no vsync
    GlWindow* window = GlWindow::acquire(wo, error);
    // With vsync on, a swap can wait for the display, and a 4 ms frame would measure about 16.7 ms
    // at 60 Hz.
    if (window) window->setVsync(false);
    return window;
}

void closeWindow() {
    GlWindow::releaseShared();
}

void ensureDisplay(int argc, char** argv) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
    // The mark survives the exec in the environment, so a second run that still finds no display
    // goes on instead of starting itself again without end.
    if (std::getenv("BOXHAUL_BENCH_UNDER_XVFB")) return;
    setenv("BOXHAUL_BENCH_UNDER_XVFB", "1", 1);
    setenv("LP_NUM_THREADS", std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "2", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x720x24")};
    // The program's own argv[0] follows the xvfb-run options as the command to run, with its
    // arguments unchanged after it.
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    // No xvfb-run: carry on, and let the window say what is missing.
}

}  // namespace bh::bench
