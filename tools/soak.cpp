// soak: plays every game headless for a number of simulated hours, the way a restless player
// would: random presses of the shown buttons, holds of the pedals and the wheel, the sticks and
// the tilt moved, the back key, scene reloads at random, uneven frames, and an ad network that
// fails most loads. It reports memory (resident set and heap) as it goes. Built with the
// sanitizers by `make soak`, any memory or undefined-behaviour fault stops it with a report.
#include <malloc.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count of live heap bytes (its header ships with clang only).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Startup.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace {

struct Options {
    double hours = 1.0;
    unsigned seed = 1;
    double reportMinutes = 30;
    double sessionMinutes = 20;  // one game's run before the next game starts in a fresh engine
    std::string assets = BOXHAUL_ASSETS;
};

struct Memory {
    double rssMb = 0;
    double heapMb = 0;
};

Memory memoryNow() {
    Memory m;
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (statm >> pages >> resident) m.rssMb = static_cast<double>(resident) * sysconf(_SC_PAGESIZE) / 1e6;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator replaces malloc: ask it.
    m.heapMb = static_cast<double>(__sanitizer_get_current_allocated_bytes()) / 1e6;
#else
    m.heapMb = static_cast<double>(mallinfo2().uordblks) / 1e6;
#endif
    return m;
}

std::vector<std::string> gamesIn(const std::string& assets) {
    std::vector<std::string> games;
    for (const auto& e : std::filesystem::directory_iterator(assets + "/games"))
        // index.json lists the launcher's games; it is not a scene list itself.
        if (e.path().extension() == ".json" && e.path().filename() != "index.json")
            games.push_back(e.path().stem().string());
    std::sort(games.begin(), games.end());
    return games;
}

// What the player did, for the reports.
struct Tally {
    long frames = 0, presses = 0, holds = 0, axisMoves = 0, backKeys = 0, reloads = 0, sessions = 0;
    long quits = 0;
    std::map<std::string, std::map<int, double>> secondsIn;  // game -> scene index -> game seconds
    std::map<std::string, long> errors;                      // engine error lines, by text
    long errorLines = 0;
};

class Player {
public:
    Player(bh::Engine& engine, std::mt19937& rng, Tally& tally) : engine_(engine), rng_(rng), tally_(tally) {}

    // One frame's worth of input, before the frame runs.
    void act() {
        bh::Input& input = engine_.input();
        if (backHeld_) {
            input.setKey(bh::Key::Back, false);
            backHeld_ = false;
        }
        if (chance(1.0 / 30)) pressSomething();
        if (chance(1.0 / 90)) holdSomething();
        if (chance(1.0 / 45)) {
            static const char* kAxes[] = {"Horizontal", "Vertical"};
            const char* axis = kAxes[pick(2)];
            if (chance(0.2))
                input.clearAnalog(axis);
            else
                input.setAnalog(axis, uniform(-1.0, 1.0));
            ++tally_.axisMoves;
        }
        if (chance(1.0 / 240)) input.setTilt(static_cast<float>(uniform(-1.0, 1.0)));
        if (chance(1.0 / 1800)) {
            input.setKey(bh::Key::Back, true);
            backHeld_ = true;
            ++tally_.backKeys;
        }
        if (chance(1.0 / 3600)) {
            bh::SceneManager& scenes = engine_.scenes();
            scenes.loadScene(static_cast<int>(pick(static_cast<size_t>(scenes.sceneCount()))));
            ++tally_.reloads;
        }
    }

    // Frames of 1/60 s mostly, now and then a longer one, as a busy device gives.
    float frameTime() {
        if (chance(0.02)) return static_cast<float>(uniform(1.0 / 50, 1.0 / 12));
        return 1.0f / 60.0f;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    size_t pick(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng_) : 0; }

    // Any shown, pressable button; one that ends the program is pressed a hundredth as often,
    // so that most of the time goes to playing rather than to starting up again.
    void pressSomething() {
        std::vector<bh::Button*> shown;
        std::vector<double> weights;
        for (bh::Button* b : engine_.scenes().findObjectsOfType<bh::Button>()) {
            if (!b->interactable || !b->isActiveAndEnabled()) continue;
            shown.push_back(b);
            weights.push_back(endsTheProgram(*b) ? 1.0 : 100.0);
        }
        if (shown.empty()) return;
        std::discrete_distribution<size_t> which(weights.begin(), weights.end());
        shown[which(rng_)]->click();
        ++tally_.presses;
    }

    static bool endsTheProgram(const bh::Button& b) {
        for (const bh::ButtonBinding& binding : b.onClick)
            if (binding.operation == "Quit" || binding.operation == "EndGame" ||
                binding.operation == "ExitPanel")
                return true;
        return false;
    }

    void holdSomething() {
        std::vector<bh::HoldButton*> holds = engine_.scenes().findObjectsOfType<bh::HoldButton>();
        std::vector<bh::SteeringWheel*> wheels = engine_.scenes().findObjectsOfType<bh::SteeringWheel>();
        if (!holds.empty() && (wheels.empty() || chance(0.7))) {
            bh::HoldButton* h = holds[pick(holds.size())];
            h->held = !h->held && h->interactable;
        } else if (!wheels.empty()) {
            bh::SteeringWheel* w = wheels[pick(wheels.size())];
            w->held = !w->held;
        } else {
            return;
        }
        ++tally_.holds;
    }

    bh::Engine& engine_;
    std::mt19937& rng_;
    Tally& tally_;
    bool backHeld_ = false;
};

void report(double simSeconds, double wallSeconds, const Tally& t) {
    const Memory m = memoryNow();
    std::printf(
        "soak: %7.2f h simulated  %7.1f s wall  rss %7.1f MB  heap %7.1f MB  frames %ld  sessions %ld  "
        "presses %ld  holds %ld  axis %ld  back %ld  reloads %ld  quits %ld  error lines %ld\n",
        simSeconds / 3600, wallSeconds, m.rssMb, m.heapMb, t.frames, t.sessions, t.presses, t.holds,
        t.axisMoves, t.backKeys, t.reloads, t.quits, t.errorLines);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Soak: every game played at random, headless, for a number of simulated hours."};
    app.add_option("--hours", o.hours, "simulated hours to play")->check(CLI::Range(0.0, 10000.0));
    app.add_option("--seed", o.seed, "seed of the player's choices and of the ad network");
    app.add_option("--report-minutes", o.reportMinutes, "simulated minutes between memory reports")
        ->check(CLI::Range(0.1, 6000.0));
    app.add_option("--session-minutes", o.sessionMinutes, "simulated minutes of one game before the next")
        ->check(CLI::Range(0.1, 6000.0));
    app.add_option("--assets", o.assets, "folder of the game data")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    const std::vector<std::string> games = gamesIn(o.assets);
    if (games.empty()) {
        std::fprintf(stderr, "soak: no games in %s/games\n", o.assets.c_str());
        return 2;
    }
    // One store for the whole soak, so progress and money pile up as they would for a player.
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("boxhaul-soak-" + std::to_string(getpid()));
    std::filesystem::create_directories(dataDir);

    Tally tally;
    bh::setLogSink([](std::string_view) {});  // the game's own log: hours of it say nothing here
    bh::setErrorSink([&tally](std::string_view line) {
        ++tally.errorLines;
        if (tally.errors.size() < 200 || tally.errors.count(std::string(line)))
            ++tally.errors[std::string(line)];
    });

    std::mt19937 rng(o.seed);
    const auto wallStart = std::chrono::steady_clock::now();
    auto wall = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    };
    const double end = o.hours * 3600;
    double sim = 0, nextReport = 0;
    Memory first{}, warm{};
    bool warmTaken = false;
    first = memoryNow();
    int status = 0;
    while (sim < end && status == 0) {
        const std::string& game = games[static_cast<size_t>(tally.sessions) % games.size()];
        bh::EngineOptions options;
        options.assetsRoot = o.assets;
        options.game = game;
        options.dataDir = dataDir.string();
        options.headless = true;
        bh::Engine engine(options);
        // Mostly a failing network: no fill at all, a poor one, or a good one now and then.
        static const double kFill[] = {0.0, 0.0, 0.2, 0.5, 1.0};
        bh::AdOverrides ads;
        ads.fillRate = kFill[tally.sessions % 5];
        ads.latencySeconds = std::uniform_real_distribution<double>(0.0, 3.0)(rng);
        ads.seed = static_cast<long>(rng() % 100000);
        ads.showSeconds = std::uniform_real_distribution<double>(0.0, 4.0)(rng);
        if (!bh::setUpAdService(engine, ads) || !engine.start()) {
            std::fprintf(stderr, "soak: game %s did not start\n", game.c_str());
            status = 2;
            break;
        }
        ++tally.sessions;
        Player player(engine, rng, tally);
        const double sessionEnd = std::min(end, sim + o.sessionMinutes * 60);
        while (sim < sessionEnd) {
            player.act();
            const float dt = player.frameTime();
            engine.tick(dt);
            sim += dt;
            tally.secondsIn[game][engine.scenes().currentIndex()] += dt;
            ++tally.frames;
            if (engine.failed()) {
                std::fprintf(stderr, "soak: a scene of %s failed to build\n", game.c_str());
                status = 2;
                break;
            }
            if (engine.quitRequested()) {  // a quit button: the player starts the game again
                ++tally.quits;
                break;
            }
            if (sim >= nextReport) {
                report(sim, wall(), tally);
                nextReport += o.reportMinutes * 60;
                if (!warmTaken && sim >= 3600) {
                    warm = memoryNow();
                    warmTaken = true;
                }
            }
        }
    }
    const Memory last = memoryNow();
    report(sim, wall(), tally);
    std::printf(
        "soak: memory at start rss %.1f MB heap %.1f MB; after the first simulated hour rss %.1f MB "
        "heap %.1f MB; at the end (last engine gone) rss %.1f MB heap %.1f MB\n",
        first.rssMb, first.heapMb, warm.rssMb, warm.heapMb, last.rssMb, last.heapMb);
    for (const auto& [game, scenes] : tally.secondsIn) {
        std::printf("soak: %s, simulated minutes per scene:", game.c_str());
        for (const auto& [index, seconds] : scenes) std::printf(" %d:%.0f", index, seconds / 60);
        std::printf("\n");
    }
    std::printf("soak: %zu distinct engine error lines; the most frequent:\n", tally.errors.size());
    std::vector<std::pair<long, std::string>> byCount;
    for (const auto& [line, n] : tally.errors) byCount.emplace_back(n, line);
    std::sort(byCount.rbegin(), byCount.rend());
    for (size_t i = 0; i < byCount.size() && i < 15; ++i)
        std::printf("  %8ld  %s\n", byCount[i].first, byCount[i].second.c_str());
    bh::setErrorSink({});
    bh::setLogSink({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return status;
}
