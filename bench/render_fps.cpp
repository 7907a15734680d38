// Frames per second of the window renderer at 1280x720 on the busiest scene of all the games
// (most meshes and terrain), with the median and 99th-percentile frame time, against an empty
// frame (clear and present) measured in the same run. Needs a display: without one it runs
// itself again under xvfb-run, with llvmpipe on 2 threads unless LP_NUM_THREADS says otherwise.
//
// Also a picture tool for scene work:
//   bench_render_fps --shot FILE --game NAME --scene INDEX [--script FILE] [--frames N]
//                    [--ad interstitial|rewarded|banner|debugger]
// loads that scene directly, runs the autopilot script (press, axis, wait, ...), puts up the
// advert screen, then runs N more frames, and writes a PNG.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/LocalAdService.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Startup.h"
#include "platform/physics/Terrain.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GameRenderer.h"
#include "platform/render/sdl/GlWindow.h"
#include "platform/render/sdl/Screenshot.h"
#include "platform/render/sdl/WindowApp.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Choice {
    std::string game;
    int scene = 0;
    long weight = 0;
};

// `adverts` false runs the game as a headless run would: a shown advert closes at once.
std::unique_ptr<bh::Engine> makeEngine(const std::string& game, bool adverts = true) {
    bh::EngineOptions o;
    o.assetsRoot = BOXHAUL_ASSETS;
    o.game = game;
    o.headless = !adverts;
    auto e = std::make_unique<bh::Engine>(o);
    bh::setUpAdService(*e, bh::AdOverrides{});
    if (!e->start()) return nullptr;
    return e;
}

// How much a scene gives the renderer to do: meshes, plus terrain triangles in hundreds.
long sceneWeight(bh::Engine& e) {
    long w = 0;
    for (auto* m : e.scenes().findObjectsOfType<bh::MeshRenderer>())
        if (m->isActiveAndEnabled()) ++w;
    for (auto* t : e.scenes().findObjectsOfType<bh::Terrain>()) w += static_cast<long>(t->mesh().indices.size() / 300);
    return w;
}

Choice busiestScene() {
    Choice best;
    bh::setErrorSink([](std::string_view) {});
    bh::setLogSink([](std::string_view) {});
    for (const auto& entry : fs::directory_iterator(std::string(BOXHAUL_ASSETS) + "/games")) {
        if (entry.path().extension() != ".json") continue;
        std::string game = entry.path().stem().string();
        auto e = makeEngine(game);
        if (!e) continue;
        for (int i = 0; i < e->scenes().sceneCount(); ++i) {
            if (i > 0 && !e->scenes().loadNow(i)) continue;
            e->tick(1.0f / 60.0f);
            long w = sceneWeight(*e);
            if (w > best.weight) best = {game, i, w};
        }
    }
    bh::setErrorSink({});
    bh::setLogSink({});
    return best;
}

struct Stage {
    std::unique_ptr<bh::Engine> engine;
    bh::GlWindow* window = nullptr;
    std::unique_ptr<bh::GameRenderer> renderer;
    Choice scene;
};

Stage& stage() {
    static Stage s;
    return s;
}

bool setUp(const Choice& c, std::string& error, bool adverts = true) {
    Stage& s = stage();
    s.scene = c;
    bh::setLogSink([](std::string_view) {});
    s.engine = makeEngine(c.game, adverts);
    if (!s.engine) {
        error = "cannot start game " + c.game;
        return false;
    }
    if (c.scene > 0 && !s.engine->scenes().loadNow(c.scene)) {
        error = "cannot load scene " + std::to_string(c.scene);
        return false;
    }
    bh::WindowOptions wo;
    wo.width = kWidth;
    wo.height = kHeight;
    wo.screenshotPath = "(benchmark)";  // exact size, no vsync
    s.window = bh::GlWindow::acquire(wo, error);
    if (!s.window) return false;
    s.window->setVsync(false);
    s.renderer = std::make_unique<bh::GameRenderer>();
    return s.renderer->init(error);
}

// One presented frame; glFinish makes the time the frame's, not the queue's.
double frame(bool drawScene) {
    Stage& s = stage();
    int w = 0, h = 0;
    s.window->drawableSize(w, h);
    auto t0 = std::chrono::steady_clock::now();
    if (drawScene) {
        s.renderer->draw(*s.engine, w, h);
    } else {
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    s.window->swap();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Summary {
    double median = 0, p99 = 0;
};
Summary sceneSummary, emptySummary;

Summary summarise(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    Summary s;
    if (t.empty()) return s;
    s.median = t[t.size() / 2];
    s.p99 = t[std::min(t.size() - 1, static_cast<size_t>(static_cast<double>(t.size()) * 0.99))];
    return s;
}

void runFrames(benchmark::State& state, bool drawScene, Summary& out) {
    std::vector<double> times;
    for (int i = 0; i < 60; ++i) frame(drawScene);  // warm caches, shaders, text
    for (auto _ : state) {
        stage().engine->tick(1.0f / 60.0f);  // the world moves as in play; not timed
        double t = frame(drawScene);
        state.SetIterationTime(t);
        times.push_back(t);
    }
    out = summarise(times);
    state.counters["median_ms"] = out.median * 1e3;
    state.counters["p99_ms"] = out.p99 * 1e3;
    state.counters["fps"] = out.median > 0 ? 1.0 / out.median : 0;
}

void BM_EmptyFrame(benchmark::State& state) { runFrames(state, false, emptySummary); }
void BM_BusiestScene(benchmark::State& state) {
    runFrames(state, true, sceneSummary);
    state.SetLabel(stage().scene.game + " scene " + std::to_string(stage().scene.scene));
    state.counters["p99_over_median"] = sceneSummary.median > 0 ? sceneSummary.p99 / sceneSummary.median : 0;
}
BENCHMARK(BM_EmptyFrame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusiestScene)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

// Without a display, run again under a virtual one.
void ensureDisplay(int argc, char** argv) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
    if (std::getenv("BOXHAUL_BENCH_UNDER_XVFB")) return;
    setenv("BOXHAUL_BENCH_UNDER_XVFB", "1", 1);
    setenv("LP_NUM_THREADS", std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "2", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1280x720x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    // No xvfb-run: carry on, and let the window say what is missing.
}

std::string argValue(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return argv[i + 1];
    return fallback;
}

int shot(int argc, char** argv) {
    Choice c{argValue(argc, argv, "--game", "sandbox"), std::atoi(argValue(argc, argv, "--scene", "0").c_str()), 0};
    std::string error;
    std::string ad = argValue(argc, argv, "--ad", "");
    // Adverts the game asks for on the way would hide the scene; they stay up only when asked for.
    if (!setUp(c, error, !ad.empty())) {
        std::fprintf(stderr, "render_fps: %s\n", error.c_str());
        return 1;
    }
    bh::setLogSink({});
    Stage& s = stage();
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
    bh::GlWindow::releaseShared();
    s.engine.reset();
}

}  // namespace

int main(int argc, char** argv) {
    ensureDisplay(argc, argv);
    bool shooting = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--shot") shooting = true;
    if (shooting) {
        int code = shot(argc, argv);
        tearDown();
        return code;
    }
    Choice c = busiestScene();
    std::string error;
    if (c.game.empty() || !setUp(c, error)) {
        std::fprintf(stderr, "render_fps: no scene to draw: %s\n", error.c_str());
        tearDown();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* lp = std::getenv("LP_NUM_THREADS");
    std::printf(
        "render_fps: %s scene %d at %dx%d (LP_NUM_THREADS=%s): median %.2f ms (%.0f fps), p99 %.2f ms "
        "(%.2fx median; aim < 1.5), %.1fx the empty frame (%.2f ms)\n",
        c.game.c_str(), c.scene, kWidth, kHeight, lp ? lp : "unset", sceneSummary.median * 1e3,
        sceneSummary.median > 0 ? 1.0 / sceneSummary.median : 0.0, sceneSummary.p99 * 1e3,
        sceneSummary.median > 0 ? sceneSummary.p99 / sceneSummary.median : 0.0,
        emptySummary.median > 0 ? sceneSummary.median / emptySummary.median : 0.0, emptySummary.median * 1e3);
    tearDown();
    return 0;
}
