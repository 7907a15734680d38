// boxhaul: command line, game choice, window or headless run.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/data/GamesIndex.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LanguageChoice.h"
#include "platform/engine/Startup.h"
#include "platform/render/sdl/FrameLoop.h"
#include "platform/render/sdl/Recorder.h"
#include "platform/render/sdl/WindowApp.h"
#include "platform/script/ReplayRunner.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/StopSignal.h"
#include "platform/ui/Language.h"

namespace {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/boxhaul";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/boxhaul";
    return ".boxhaul";
}

bool holdsGames(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::exists(dir / bh::kGamesIndexFile, ec);
}

// An installed game finds its data beside its own binary, from whatever folder it is started;
// a build finds the source tree's.
std::string defaultAssets() {
    if (const char* env = std::getenv("BOXHAUL_ASSETS"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "boxhaul" / "assets";
        if (holdsGames(installed)) return installed.string();
    }
    if (holdsGames("assets")) return "assets";
    return std::string(BOXHAUL_SOURCE_DIR) + "/assets";
}

// What a game run needs once the game is known. In the browser the run goes on after main has
// returned (see FrameLoop.h), so it lives on the heap, held by the frame loop's functions.
struct Session {
    std::string assets, dataDir, script, record;
    bh::LanguageRequest language;
    bool headless = false, scriptThenShot = false;
    double dt = 1.0 / 60.0;
    bh::AdOverrides ads;
    bh::WindowOptions window;
    std::unique_ptr<bh::Engine> engine;
    std::unique_ptr<bh::Recorder> recorder;
    std::string replayFile;                    // --replay: the file's name, for messages
    std::shared_ptr<const bh::Replay> replay;  // its run, read before the game starts
};

// Runs `game` to its end, which always comes through bh::endProgram with the exit code.
void play(const std::shared_ptr<Session>& s, const std::string& game) {
    auto finish = [s](int code) { bh::endProgram(code); };
    // Only a name with nothing behind it is an unknown game; whatever is there (a folder, a pipe,
    // a damaged list) is read by the engine, which refuses it without blocking and says why.
    std::error_code ec;
    if (!std::filesystem::exists(
            std::filesystem::symlink_status(s->assets + "/games/" + game + ".json", ec))) {
        std::cerr << "boxhaul: unknown game '" << game << "' (no " << s->assets << "/games/" << game
                  << ".json)\n";
        return finish(bh::kExitBadData);
    }

    std::vector<bh::ScriptCommand> commands;
    if (!s->script.empty()) {
        std::string text, why;
        if (bh::readFileOrStream(s->script, bh::kMaxScriptBytes, text, why) != bh::FileRead::Ok) {
            std::cerr << "boxhaul: cannot read script " << s->script << ": " << why << "\n";
            return finish(bh::kExitBadData);
        }
        std::string error;
        if (!bh::parseScript(text, s->script, commands, error)) {
            std::cerr << "boxhaul: " << error << "\n";
            return finish(bh::kExitBadScript);
        }
    }

    bh::EngineOptions options;
    options.assetsRoot = s->assets;
    options.game = game;
    options.dataDir = s->dataDir;
    options.headless = s->headless;
    s->engine = std::make_unique<bh::Engine>(options);
    bh::Engine& engine = *s->engine;
    if (!bh::setUpAdService(engine, s->ads)) return finish(bh::kExitBadData);
    if (!engine.start()) return finish(bh::kExitBadData);
    // The store is open now: a choice made in the options counts from here.
    bh::chooseLanguage(s->language, &engine.settings());

    bh::ReplayViewer* viewer = nullptr;
    if (s->replay) {
        std::string error;
        viewer = bh::openReplay(engine, s->replay, !s->headless, error);
        if (!viewer) {
            std::cerr << "boxhaul: cannot play replay " << s->replayFile << ": " << error << "\n";
            return finish(bh::kExitBadData);
        }
        if (s->headless && commands.empty())
            return finish(bh::playReplayHeadless(engine, *viewer, static_cast<float>(s->dt), s->replayFile));
    }

    if (s->headless || s->scriptThenShot) {
        bh::ScriptRunner runner(engine, static_cast<float>(s->dt));
        int code = runner.run(commands);
        std::fflush(stdout);
        // A script beside a replay works the viewer (speeds, skips, prints); the run then plays on
        // to its verdict.
        if (viewer && s->headless && code == bh::kExitOk && !engine.failed())
            code = bh::playReplayHeadless(engine, *viewer, static_cast<float>(s->dt), s->replayFile);
        if (!s->scriptThenShot || code != bh::kExitOk) return finish(code);
        return bh::runWindowed(engine, s->window, finish);
    }
    if (!s->record.empty()) {
        s->recorder = std::make_unique<bh::Recorder>(s->record, game);
        if (!s->recorder->ok()) {
            std::cerr << "boxhaul: cannot write " << s->record << "\n";
            return finish(bh::kExitBadData);
        }
        s->window.recorder = s->recorder.get();
    }
    bh::runWindowed(engine, s->window, finish);
}

// CLI11's ranges let NaN through (it compares false with both ends); numbers must be real ones.
const CLI::Validator kFinite(
    [](std::string& text) {
        double value = 0;
        return CLI::detail::lexical_cast(text, value) && std::isfinite(value)
                   ? std::string()
                   : "not a finite number: " + text;
    },
    "FINITE");

int run(int argc, char** argv) {
    CLI::App app{"Boxhaul: drive a truck with loose cargo over rough roads against the clock."};
    app.set_version_flag("--version", std::string("boxhaul ") + BOXHAUL_VERSION);
    std::string vsync, lang;
    std::string game, script, dataDir = defaultDataDir(), assets = defaultAssets(), record, screenshot,
                              replay;
    bool headless = false, fullscreen = false, verbose = false;
    double dt = 1.0 / 60.0, adFill = -1, adLatency = -1, adShow = -1;
    long adSeed = -1;
    int frames = 0;
    app.add_option("--game", game, "missions, levels, tour or sandbox (without it a launcher asks)");
    app.add_flag("--headless", headless, "run without a window (needs --script)");
    app.add_option("--script", script, "autopilot script to run");
    app.add_option("--data-dir", dataDir, "folder of the settings store")->capture_default_str();
    app.add_option("--assets", assets, "folder of the game data")->capture_default_str();
    app.add_option("--dt", dt, "frame time of a headless run, seconds")
        ->check(kFinite & CLI::Range(1e-4, 1.0));
    app.add_option("--record", record, "write the commands of this run to FILE, to replay it");
    app.add_option("--replay", replay,
                   "play a stored run (.bhrun) from its recorded input and check that it reaches its finish");
    app.add_option("--screenshot", screenshot, "write a PNG of frame --frames and exit");
    app.add_option("--frames", frames, "frame number for --screenshot")->check(CLI::NonNegativeNumber);
    app.add_flag("--fullscreen", fullscreen, "start full screen (F11 toggles)");
    app.add_option("--vsync", vsync, "wait for the display between frames: on or off (remembered)")
        ->check(CLI::IsMember({"on", "off"}));
    // Any code is taken: one without a catalogue means English. It is only ever matched against
    // the shipped languages, never used as a file name.
    app.add_option("--lang", lang, "language code of the texts (de, pt_BR, ...); without it the system's");
    app.add_flag("--verbose", verbose,
                 "print the game's log on stdout too (a windowed run keeps it in boxhaul.log)");
    app.add_option("--ad-fill", adFill, "share of ad loads that succeed, 0 to 1")
        ->check(kFinite & CLI::Range(0.0, 1.0));
    app.add_option("--ad-latency", adLatency, "seconds an ad load takes")
        ->check(kFinite & CLI::Range(0.0, 600.0));
    app.add_option("--ad-seed", adSeed, "seed of the simulated ad network")->check(CLI::NonNegativeNumber);
    app.add_option("--ad-show", adShow, "seconds a shown advert stays up in headless runs")
        ->check(kFinite & CLI::Range(0.0, 600.0));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : bh::kExitBadData;
    }
    if (headless && script.empty() && replay.empty()) {
        std::cerr << "boxhaul: --headless needs --script FILE or --replay FILE\n";
        return bh::kExitBadData;
    }
    // A script runs headless; with --screenshot the window takes over the same game after the
    // script's last command, so any screen a script reaches can be looked at.
    const bool scriptThenShot = !script.empty() && !screenshot.empty();
    if (!headless && !script.empty() && !scriptThenShot) headless = true;
    bh::watchStopSignals();
    // A scripted run's readers take the log from stdout; a player's terminal stays quiet and
    // the log goes to the data folder.
    if (script.empty() && !headless) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        std::string error;
        if (!bh::logToFile((std::filesystem::path(dataDir) / "boxhaul.log").string(), verbose, error))
            bh::logError(error);
    }

    bh::WindowOptions window;
    window.screenshotPath = screenshot;
    window.screenshotFrame = frames;
    window.fullscreen = fullscreen;
    window.dataDir = dataDir;
    window.vsync = vsync.empty() ? -1 : vsync == "on" ? 1 : 0;
    window.iconPath = assets + "/icons/boxhaul.bmp";
    window.controllerMappings = (std::filesystem::path(dataDir) / "gamecontrollerdb.txt").string();
    std::shared_ptr<bh::Replay> run;
    if (!replay.empty()) {
        // The file is read whole before anything starts: a bad one stops here, touching nothing.
        run = std::make_shared<bh::Replay>();
        std::string error;
        if (!bh::readReplayFile(replay, *run, error)) {
            std::cerr << "boxhaul: cannot play replay " << error << "\n";
            return bh::kExitBadData;
        }
        const std::string of = bh::gameOfRun(*run);
        if (!game.empty() && game != of) {
            std::cerr << "boxhaul: cannot play replay " << replay << ": its run is of the game '" << of
                      << "', not '" << game << "'\n";
            return bh::kExitBadData;
        }
        game = of;
    }
    if (game.empty()) {
        bh::GamesIndex index;
        std::string error;
        if (!bh::loadGamesIndex(assets + "/" + bh::kGamesIndexFile, index, error)) {
            std::cerr << "boxhaul: " << error << "\n";
            return bh::kExitBadData;
        }
        if (headless) game = index.defaultGame;
    }
    const bh::LanguageRequest language{lang, script.empty()};
    bh::setLocaleFolder(bh::localeFolderFor(assets));
    bh::chooseLanguage(language, nullptr);
    auto session = std::make_shared<Session>();
    *session = {assets,         dataDir,  script,
                record,         language, headless,
                scriptThenShot, dt,       {adFill, adLatency, adSeed, adShow, script.empty()},
                window,         nullptr,  nullptr,
                replay,         run};
    if (game.empty()) {
        bh::runLauncher(assets, dataDir, window, [session](const std::string& chosen, int code) {
            if (chosen.empty())
                bh::endProgram(code);
            else
                play(session, chosen);
        });
    } else {
        play(session, game);
    }
    // In the browser a window's frames are still to come; the program goes on in them.
    return bh::leaveMain(bh::kExitOk);
}

}  // namespace

int main(int argc, char** argv) {
    // Hooks contain their own faults; this catches what escapes the engine itself (start-up,
    // the script runner, the window), so that the program ends with a message, not an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::cerr << "boxhaul: stopped by an internal error: " << e.what() << "\n";
    } catch (...) {
        std::fflush(stdout);
        std::cerr << "boxhaul: stopped by an internal error of unknown kind\n";
    }
    return bh::kExitInternalError;
}
