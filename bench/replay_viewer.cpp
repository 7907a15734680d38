// The replay viewer headless: a timed level's best run, driven once by a plain driver, watched
// from the main menu to its verified finish, in rounds taken in turn with its baseline: the same
// run's steps fed to the truck by a bare run recorder, no viewer. Prints how many times faster
// than real time the viewer plays (the game time of its frames over the processor time they
// took), and its cost against the bare replay.
#include <time.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "common/BestRunRace.h"
#include "common/SettingsKeys.h"
#include "levels/AI.h"
#include "levels/LevelBestMarks.h"
#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "platform/vehicle/ReplayViewer.h"
#include "platform/vehicle/RunRecorder.h"
#include "tests/support/PlainDriver.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRounds = 9;
constexpr int kScene = 1, kLevel = 2;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A fresh game of the timed levels with no data folder: its bests stay in memory.
std::unique_ptr<bh::Engine> startGame() {
    bh::EngineOptions options;
    options.assetsRoot = BOXHAUL_ASSETS;
    options.game = "levels";
    auto engine = std::make_unique<bh::Engine>(options);
    if (!engine->start()) std::exit(2);
    // The baseline drives beside no ghost either: both measure one truck and its crates.
    engine->settings().setInt(keys::kGhosts, 0);
    return engine;
}

AI& startLevel(bh::Engine& engine) {
    engine.scenes().loadScene(kScene);
    for (int i = 0; i < 90; ++i) engine.tick(kFrame);
    AI& ai = *engine.scenes().findObjectsOfType<AI>().at(0);
    ai.allButtons(kLevel);
    return ai;
}

struct Round {
    double seconds = 0;  // processor time
    int frames = 0;
};

// The viewer from the main menu: it loads the level, starts it and plays the run to its verdict.
Round watch(const bh::Replay& best) {
    auto engine = startGame();
    Round r;
    const double t0 = threadSeconds();
    bh::ReplayViewer* viewer = bh::ReplayViewer::watch(std::make_shared<const bh::Replay>(best), false);
    const bh::ComponentId id = viewer->id();
    while (!viewer->done() && r.frames < 200 * 60) {
        engine->tick(kFrame);
        ++r.frames;
        viewer = dynamic_cast<bh::ReplayViewer*>(engine->scenes().find(id));
        if (!viewer) break;
    }
    r.seconds = threadSeconds() - t0;
    if (!viewer || viewer->state != "verified") {
        std::fprintf(stderr, "replay_viewer: the watched run was not verified (%s)\n",
                     viewer ? viewer->message.c_str() : "the viewer went");
        std::exit(1);
    }
    return r;
}

// The same steps fed by a bare recorder, the level loaded and started as a test starts it.
Round bare(const bh::Replay& best) {
    auto engine = startGame();
    // The level's load and start are timed too, as the viewer's are.
    const double t0 = threadSeconds();
    AI& ai = startLevel(*engine);
    bh::RunRecorder player;
    player.play(*ai.carScript, best);
    Round r;
    r.frames = 90;
    while (ai.sg && r.frames < 200 * 60) {
        engine->tick(kFrame);
        ++r.frames;
    }
    r.seconds = threadSeconds() - t0;
    if (!ai.levelCompletePanel->activeSelf() || player.steps() != best.steps.size()) {
        std::fprintf(stderr, "replay_viewer: the bare replay did not finish at its step\n");
        std::exit(1);
    }
    return r;
}

}  // namespace

int main() {
    bh::Replay best;
    {
        auto engine = startGame();
        AI& ai = startLevel(*engine);
        size_t at = 0;
        bh::test::driveRoute(
            *engine, ai, bh::test::levelRoute(*bh::test::levelOf(ai, kLevel)), [](int) { return kFrame; },
            at);
        if (!BestRunRace::bestOf(LevelBestMarks::runKey(kScene, kLevel), best)) {
            std::fprintf(stderr, "replay_viewer: the plain driver kept no best run\n");
            return 1;
        }
    }
    std::vector<double> speeds, costs;
    for (int i = 0; i < kRounds; ++i) {
        // Which goes first alternates, so that a slow spell of the machine falls on both.
        Round viewer, baseline;
        if (i % 2) {
            baseline = bare(best);
            viewer = watch(best);
        } else {
            viewer = watch(best);
            baseline = bare(best);
        }
        const double viewerSpeed = viewer.frames * kFrame / viewer.seconds;
        const double bareSpeed = baseline.frames * kFrame / baseline.seconds;
        speeds.push_back(viewerSpeed);
        costs.push_back(bareSpeed / viewerSpeed);
        std::printf("round %d: viewer %d frames at %.0fx real time, bare replay %d frames at %.0fx\n", i + 1,
                    viewer.frames, viewerSpeed, baseline.frames, bareSpeed);
    }
    std::printf("run: %s, %zu steps, finish %.2f s, verified in every round\n", best.level.c_str(),
                best.steps.size(), static_cast<double>(best.finishTime));
    figures::report("replay_viewer_realtime", "the viewer headless, times real time", figures::median(speeds),
                    figures::Aim::atLeast(100));
    figures::report("replay_viewer_vs_bare", "the viewer's frame time over a bare replay's",
                    figures::median(costs), figures::Aim::none());
    return 0;
}
