// Loading the heaviest scene file into a ready scene, against nlohmann-json's parse of the same
// bytes; reloading the town scene; and how a load grows with the overrides of one instance.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// The figures name loaded scenes: a load that failed part way would have timed less.
void mustHaveLoaded(bool loaded, bh::Engine& engine, const std::string& scene) {
    if (loaded && !engine.scenes().sceneRoots().empty()) return;
    std::fprintf(stderr, "scene_load: %s did not load\n", scene.c_str());
    std::exit(1);
}

// A first load: a fresh engine, nothing kept from before.
double loadOnce() {
    bh::Engine engine{bh::EngineOptions{}};
    useScene(engine, kForest);
    bool loaded = false;
    const double time = seconds([&] { loaded = engine.scenes().loadNow(0); });
    mustHaveLoaded(loaded, engine, kForest);
    return time;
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

// A prefab of `n` inner objects and a scene of one instance overriding every one of them, in a
// folder of their own; each override is found by its id, so a load grows with `n`, not `n` squared.
std::string writeOverrides(size_t n) {
    std::string dir =
        std::filesystem::temp_directory_path() / ("boxhaul-bench-overrides-" + std::to_string(n));
    std::filesystem::create_directories(dir + "/prefabs");
    std::filesystem::create_directories(dir + "/scenes");
    std::string prefab = R"({"objects": [{"id": "root")", overrides;
    for (size_t i = 0; i < n; ++i) {
        prefab += R"(}, {"id": "o)" + std::to_string(i) + R"(", "parent": "#root")";
        overrides += (i ? ", " : "") + std::string("\"o") + std::to_string(i) + R"(": {"name": "N)" +
                     std::to_string(i) + "\"}";
    }
    std::ofstream(dir + "/prefabs/p.json") << prefab << "}]}";
    std::ofstream(dir + "/scenes/s.json")
        << R"({"objects": [{"id": "s", "prefab": "prefabs/p.json", "overrides": {)" << overrides << "}}]}";
    return dir;
}

// One load of the overriding scene; the last inner object must carry its override's name.
double loadOverrides(const std::string& dir, size_t n) {
    bh::Engine engine{bh::EngineOptions{}};
    engine.scenes().setSceneList({"scenes/s.json"});
    engine.scenes().setBuilder([dir](int, bh::SceneManager& s) {
        std::string error;
        bool ok = bh::buildScene(dir, "scenes/s.json", s, error);
        if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
        return ok;
    });
    double t = seconds([&] { engine.scenes().loadNow(0); });
    if (!engine.scenes().findByName("N" + std::to_string(n - 1))) {
        std::fprintf(stderr, "the overrides of %zu objects did not load\n", n);
        std::exit(1);
    }
    return t;
}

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
    for (int round = 0; round < 15; ++round) {
        bool loaded = false;
        reloads.push_back(seconds([&] { loaded = engine.scenes().loadNow(0); }));
        mustHaveLoaded(loaded, engine, kTown);
    }
    figures::report("scene_reload_town_ms", "reload of " + kTown + ", ms", figures::median(reloads) * 1e3,
                    figures::Aim::none());
    // Overrides of four times the objects, in alternating rounds: a load that scans the override
    // list for every inner object takes sixteen times as long, a linear one four (and a little more
    // as the tables outgrow the caches).
    constexpr size_t kFew = 40000, kMany = 160000;
    const std::string few = writeOverrides(kFew), many = writeOverrides(kMany);
    std::vector<double> growth;
    for (int round = 0; round < 5; ++round)
        growth.push_back(loadOverrides(many, kMany) / loadOverrides(few, kFew));
    figures::report("scene_load_overrides_growth",
                    "load of an instance overriding 160000 inner objects / one overriding 40000",
                    figures::median(growth), figures::Aim::atMost(8));
    std::filesystem::remove_all(few);
    std::filesystem::remove_all(many);
    benchmark::Shutdown();
    return 0;
}
