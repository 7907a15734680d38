// Frame time of the window renderer at 1280x720 on every drivable scene (town, forest, both level
// scenes, a tour level), each reached through its start-up script in bench/drive and measured
// while the vehicle drives (kept under way, and failing when it was not), with the median and
// 99th-percentile frame time against the aim of 60 fps, and an empty frame (clear and present)
// measured in the same run. The scenes take turns for a few rounds (`--rounds N`, 5 unless told)
// and each figure is the median of its rounds, so a burst of work elsewhere on the machine lands
// in one round of one scene, not in the figure.
// Needs a display: without one it runs itself again under xvfb-run, with llvmpipe on 2 threads
// unless LP_NUM_THREADS says otherwise. `--only LABEL` measures one scene.
//
// Also a picture tool for scene work:
//   bench_render_fps --shot FILE --game NAME --scene INDEX [--script FILE] [--frames N]
//                    [--ad interstitial|rewarded|banner|debugger]
// loads that scene directly, runs the autopilot script (press, axis, wait, ...), puts up the
// advert screen, then runs N more frames, and writes a PNG.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/support/DriveKeeper.h"
#include "bench/support/DriveStage.h"
#include "platform/ads/LocalAdService.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Startup.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/gl/GameRenderer.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/render/sdl/GlWindow.h"
#include "platform/render/sdl/RendererName.h"
#include "platform/render/sdl/Screenshot.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"

namespace {

using bh::bench::kHeight;
using bh::bench::kWidth;

constexpr double kFrameAimMs = 16.7;  // 60 frames a second
constexpr double kHighFrameAimMs =
    25;                          // the high quality, which a software rasteriser is not given by itself
constexpr double kP99Aim = 1.5;  // times the median

struct Stage {
    std::unique_ptr<bh::Engine> engine;
    bh::GlWindow* window = nullptr;
    std::unique_ptr<bh::GameRenderer> renderer;
    std::unique_ptr<bh::bench::DriveKeeper> keeper;  // while a scene is driven
};

Stage& stage() {
    static Stage s;
    return s;
}

// One frame as the player meets it: the engine's step (when there is a scene), the draw and the
// present; glFinish makes the time the frame's, not the queue's. `drawTime` gets the part after
// the engine's step.
double frame(bool drawScene, double& drawTime) {
    Stage& s = stage();
    int w = 0, h = 0;
    s.window->drawableSize(w, h);
    auto t0 = std::chrono::steady_clock::now();
    if (drawScene) s.engine->tick(1.0f / 60.0f);
    auto t1 = std::chrono::steady_clock::now();
    if (drawScene) {
        s.renderer->draw(*s.engine, w, h);
    } else {
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    s.window->swap();
    glFinish();
    auto t2 = std::chrono::steady_clock::now();
    drawTime = std::chrono::duration<double>(t2 - t1).count();
    return std::chrono::duration<double>(t2 - t0).count();
}

struct Summary {
    std::string label;
    double median = 0, p99 = 0;
    double drawMedian = 0;   // without the engine's step
    double cpuPerFrame = 0;  // processor time of every thread of the process, rasteriser included
};

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}
// A scene's rounds, in the order they ran.
struct SceneRounds {
    std::string label;
    std::vector<Summary> rounds;
};
std::vector<SceneRounds> scenes;
Summary emptySummary;

SceneRounds& roundsOf(const std::string& label) {
    for (SceneRounds& r : scenes)
        if (r.label == label) return r;
    scenes.push_back({label, {}});
    return scenes.back();
}

Summary summarise(std::string label, std::vector<double> t) {
    std::sort(t.begin(), t.end());
    Summary s{std::move(label)};
    if (t.empty()) return s;
    s.median = t[t.size() / 2];
    s.p99 = t[std::min(t.size() - 1, static_cast<size_t>(static_cast<double>(t.size()) * 0.99))];
    return s;
}

void runFrames(benchmark::State& state, bool drawScene, Summary& out) {
    std::vector<double> times, draws;
    double draw = 0;
    for (int i = 0; i < 60; ++i) frame(drawScene, draw);  // warm caches, shaders, text
    double cpu0 = processCpuSeconds();
    for (auto _ : state) {
        double t = frame(drawScene, draw);
        state.SetIterationTime(t);
        times.push_back(t);
        draws.push_back(draw);
        if (drawScene && stage().keeper) stage().keeper->afterFrame(1.0f / 60.0f);
    }
    std::string label = out.label;
    out = summarise(label, times);
    out.drawMedian = summarise(label, draws).median;
    out.cpuPerFrame = times.empty() ? 0 : (processCpuSeconds() - cpu0) / static_cast<double>(times.size());
    state.counters["median_ms"] = out.median * 1e3;
    state.counters["p99_ms"] = out.p99 * 1e3;
    state.counters["p99_over_median"] = out.median > 0 ? out.p99 / out.median : 0;
}

void emptyFrame(benchmark::State& state) {
    emptySummary.label = "empty";
    runFrames(state, false, emptySummary);
}

// `high`: on the high quality, as a player who picks it; else on the one the game picks.
void drive(benchmark::State& state, const bh::bench::DriveScene* scene, bool high) {
    Stage& s = stage();
    std::string error;
    s.engine = bh::bench::startDriving(*scene, error);
    if (s.engine && high) bh::storeQuality(s.engine->settings(), bh::RenderQuality::High);
    if (!s.engine) {
        state.SkipWithError(error.c_str());
        for (auto _ : state) {
        }
        return;
    }
    // A fresh renderer per scene, as a scene change in play starts from the caches it has.
    s.renderer = std::make_unique<bh::GameRenderer>();
    if (!s.renderer->init(error)) {
        state.SkipWithError(error.c_str());
        for (auto _ : state) {
        }
        return;
    }
    const std::string label = scene->label + (high ? "_high" : "");
    Summary round{label};
    s.keeper = std::make_unique<bh::bench::DriveKeeper>(*s.engine);
    runFrames(state, true, round);
    // The figure names a quality: the one drawn is the one asked for (or the automatic low of
    // a software rasteriser).
    const bh::RenderQuality drawn = s.renderer->scene().quality();
    const bh::RenderQuality wanted =
        high ? bh::RenderQuality::High
             : (bh::isSoftwareRenderer(bh::glRendererName()) ? bh::RenderQuality::Low
                                                             : bh::RenderQuality::High);
    if (drawn != wanted) {
        std::fprintf(stderr, "render_fps: %s was drawn on another quality than asked\n", label.c_str());
        std::exit(1);
    }
    // The figures name a drive: a round whose vehicle stood measured something else.
    if (!s.keeper->droveAllTheWay(error)) {
        std::fprintf(stderr, "render_fps: %s was not driven: %s\n", scene->label.c_str(), error.c_str());
        std::exit(1);
    }
    s.keeper.reset();
    roundsOf(label).rounds.push_back(round);
    state.SetLabel(scene->game + " " + scene->label);
    s.renderer.reset();
    s.engine.reset();
}

std::string argValue(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return argv[i + 1];
    return fallback;
}

// The game at `scene` as a window run would see it; adverts stay up only when asked for, as
// those the game asks for on the way would hide the scene.
std::unique_ptr<bh::Engine> makeEngine(const std::string& game, int scene, bool adverts, std::string& error) {
    bh::EngineOptions o;
    o.assetsRoot = BOXHAUL_ASSETS;
    o.game = game;
    o.headless = !adverts;
    auto e = std::make_unique<bh::Engine>(o);
    bh::setUpAdService(*e, bh::AdOverrides{});
    bh::setLogSink([](std::string_view) {});
    if (!e->start()) {
        error = "cannot start game " + game;
        return nullptr;
    }
    if (scene > 0 && !e->scenes().loadNow(scene)) {
        error = "cannot load scene " + std::to_string(scene);
        return nullptr;
    }
    return e;
}

int shot(int argc, char** argv) {
    std::string error;
    std::string ad = argValue(argc, argv, "--ad", "");
    Stage& s = stage();
    s.engine = makeEngine(argValue(argc, argv, "--game", "sandbox"),
                          std::atoi(argValue(argc, argv, "--scene", "0").c_str()), !ad.empty(), error);
    if (s.engine) s.window = bh::bench::openWindow(error);
    if (s.window) {
        s.renderer = std::make_unique<bh::GameRenderer>();
        if (!s.renderer->init(error)) s.renderer.reset();
    }
    bh::setLogSink({});
    if (!s.renderer) {
        std::fprintf(stderr, "render_fps: %s\n", error.c_str());
        return 1;
    }
    std::string script = argValue(argc, argv, "--script", "");
    if (!script.empty()) {
        std::ifstream in(script);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<bh::ScriptCommand> commands;
        if (!in || !bh::parseScript(text.str(), script, commands, error)) {
            std::fprintf(stderr, "render_fps: cannot use script %s %s\n", script.c_str(), error.c_str());
            return 1;
        }
        bh::ScriptRunner runner(*s.engine, 1.0f / 60.0f);
        if (int code = runner.run(commands); code != 0) return code;
    }
    if (auto* ads = dynamic_cast<bh::LocalAdService*>(s.engine->ads()); ads && !ad.empty()) {
        const bh::LocalAdConfig& cfg = ads->config();
        ads->initialise();
        for (int i = 0; i < 120; ++i) s.engine->tick(1.0f / 60.0f);
        if (ad == "interstitial") ads->loadInterstitial(cfg.interstitialUnit);
        if (ad == "rewarded") ads->loadRewarded(cfg.rewardedUnit);
        for (int i = 0; i < 120; ++i) s.engine->tick(1.0f / 60.0f);
        if (ad == "interstitial") ads->showInterstitial(cfg.interstitialUnit);
        if (ad == "rewarded") ads->showRewarded(cfg.rewardedUnit);
        if (ad == "banner") {
            ads->createBanner(cfg.bannerUnit, bh::BannerPosition::BottomCentre);
            ads->setBannerBackground(cfg.bannerUnit, bh::Vec4(0.5f, 0.5f, 0.5f, 1));
            ads->showBanner(cfg.bannerUnit);
        }
        if (ad == "debugger") ads->showMediationDebugger();
    }
    long frames = std::atol(argValue(argc, argv, "--frames", "30").c_str());
    int w = 0, h = 0;
    s.window->drawableSize(w, h);
    for (long i = 0; i < frames; ++i) {
        s.engine->tick(1.0f / 60.0f);
        s.renderer->draw(*s.engine, w, h);
        if (i + 1 < frames) s.window->swap();
    }
    std::printf("meshes %d (%d in view), draw calls %d, triangles %d; interface draw calls %d\n",
                s.renderer->scene().stats().meshes, s.renderer->scene().stats().drawn,
                s.renderer->scene().stats().drawCalls, s.renderer->scene().stats().triangles,
                s.renderer->ui().drawCalls());
    if (!bh::saveScreenshot(argValue(argc, argv, "--shot", "shot.png"), w, h, error)) {
        std::fprintf(stderr, "render_fps: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

void tearDown() {
    Stage& s = stage();
    s.renderer.reset();
    bh::bench::closeWindow();
    s.engine.reset();
}

}  // namespace

int main(int argc, char** argv) {
    bh::bench::ensureDisplay(argc, argv);
    bool shooting = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--shot") shooting = true;
    if (shooting) {
        int code = shot(argc, argv);
        tearDown();
        return code;
    }
    std::string only = argValue(argc, argv, "--only", "");
    std::string error;
    stage().window = bh::bench::openWindow(error);
    if (!stage().window) {
        std::fprintf(stderr, "render_fps: no window: %s\n", error.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark("EmptyFrame", emptyFrame)
        ->UseManualTime()
        ->Iterations(200)
        ->Unit(benchmark::kMillisecond);
    const int rounds = std::max(1, std::atoi(argValue(argc, argv, "--rounds", "5").c_str()));
    for (int round = 1; round <= rounds; ++round)
        for (const bh::bench::DriveScene& scene : bh::bench::driveScenes()) {
            if (!only.empty() && scene.label != only) continue;
            for (bool high : {false, true})
                benchmark::RegisterBenchmark(
                    ((high ? "DriveHigh/" : "Drive/") + scene.label + "/" + std::to_string(round)).c_str(),
                    drive, &scene, high)
                    ->UseManualTime()
                    ->Iterations(600)
                    ->Unit(benchmark::kMillisecond);
        }
    // Our own options are not the library's.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if ((std::string(argv[i]) == "--only" || std::string(argv[i]) == "--rounds") && i + 1 < argc) {
            ++i;
            continue;
        }
        args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* lp = std::getenv("LP_NUM_THREADS");
    std::printf("render_fps at %dx%d, LP_NUM_THREADS=%s, empty frame %.2f ms\n", kWidth, kHeight,
                lp ? lp : "unset", emptySummary.median * 1e3);
    for (const SceneRounds& scene : scenes) {
        std::vector<double> medians, p99s, ratios;
        for (const Summary& s : scene.rounds) {
            std::printf(
                "render_fps %s round %zu: median %.2f ms (%.0f fps), p99 %.2f ms; drawing alone %.2f ms; "
                "processor %.2f ms a frame\n",
                s.label.c_str(), medians.size() + 1, s.median * 1e3, s.median > 0 ? 1.0 / s.median : 0.0,
                s.p99 * 1e3, s.drawMedian * 1e3, s.cpuPerFrame * 1e3);
            medians.push_back(s.median * 1e3);
            p99s.push_back(s.p99 * 1e3);
            ratios.push_back(s.median > 0 ? s.p99 / s.median : 0);
        }
        const std::string& label = scene.label;
        const bool high = label.size() > 5 && label.compare(label.size() - 5, 5, "_high") == 0;
        figures::report("render_" + label + "_frame_ms", "frame time driving in " + label + ", median, ms",
                        figures::median(medians), figures::Aim::atMost(high ? kHighFrameAimMs : kFrameAimMs));
        figures::report("render_" + label + "_p99_ms",
                        "frame time driving in " + label + ", 99th percentile, ms", figures::median(p99s),
                        figures::Aim::none());
        figures::report("render_" + label + "_p99_over_median", "99th percentile / median in " + label,
                        figures::median(ratios), figures::Aim::atMost(kP99Aim));
    }
    tearDown();
    return 0;
}
