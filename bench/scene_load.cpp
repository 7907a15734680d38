// Loading the heaviest scene file into a ready scene, against nlohmann-json's parse of the same
// bytes, and reloading the town scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "bench/Figures.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"

namespace {

// The heaviest scene to load: the most objects and the largest terrain.
const std::string kForest = "scenes/missions_forest.json";
const std::string kTown = "scenes/missions_town.json";

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void useScene(bh::Engine& engine, const std::string& scene) {
    engine.scenes().setSceneList({scene});
    engine.scenes().setBuilder([scene](int, bh::SceneManager& s) {
        std::string error;
        bool ok = bh::buildScene(BOXHAUL_ASSETS, scene, s, error);
        if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
        return ok;
    });
}

template <class F>
double seconds(F f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A first load: a fresh engine, nothing kept from before.
double loadOnce() {
    bh::Engine engine{bh::EngineOptions{}};
    useScene(engine, kForest);
    return seconds([&] { engine.scenes().loadNow(0); });
}

double parseOnce(const std::string& text) {
    auto t0 = std::chrono::steady_clock::now();
    auto j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LoadScene(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loadOnce());
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMicrosecond);

void BM_ParseSameBytes(benchmark::State& state) {
    std::string text = readAll(std::string(BOXHAUL_ASSETS) + "/" + kForest);
    for (auto _ : state) benchmark::DoNotOptimize(parseOnce(text));
}
BENCHMARK(BM_ParseSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bh::setErrorSink([](std::string_view) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::string text = readAll(std::string(BOXHAUL_ASSETS) + "/" + kForest);
    // Alternating rounds, so that both sides see the same machine.
    std::vector<double> ratios, loads;
    for (int round = 0; round < 15; ++round) {
        double load = loadOnce(), parse = parseOnce(text);
        ratios.push_back(load / parse);
        loads.push_back(load);
    }
    figures::report("scene_load_forest_vs_parse",
                    "first load of " + kForest + " / JSON parse of the same bytes", figures::median(ratios),
                    figures::Aim::atMost(5));
    figures::report("scene_load_forest_ms", "first load of " + kForest + ", ms", figures::median(loads) * 1e3,
                    figures::Aim::none());
    // The town again in the engine that has it loaded, as a retry or a return from the menu does.
    bh::Engine engine{bh::EngineOptions{}};
    useScene(engine, kTown);
    engine.scenes().loadNow(0);
    std::vector<double> reloads;
    for (int round = 0; round < 15; ++round) reloads.push_back(seconds([&] { engine.scenes().loadNow(0); }));
    figures::report("scene_reload_town_ms", "reload of " + kTown + ", ms", figures::median(reloads) * 1e3,
                    figures::Aim::none());
    benchmark::Shutdown();
    return 0;
}
