// Generating the largest shipped terrain (the forest scene's) from its fields with nothing kept
// from before: what a first load of that scene spends on its ground, measured alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "platform/physics/Terrain.h"

namespace {

const std::string kForest = "scenes/missions_forest.json";

// The fields of the scene's first Terrain, as written.
nlohmann::json terrainFields() {
    std::ifstream in(std::string(BOXHAUL_ASSETS) + "/" + kForest);
    nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& o : scene.at("objects"))
        if (o.contains("components") && o["components"].contains("Terrain"))
            return o["components"]["Terrain"];
    return nullptr;
}

bh::Vec3 vec3(const nlohmann::json& v) {
    return bh::Vec3(v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>());
}

// Seconds to make the heights of a terrain of `fields` (no engine: no cache to find them in).
double generateOnce(const nlohmann::json& fields) {
    bh::Terrain t;
    t.seed = fields.at("seed").get<int32_t>();
    t.size = vec3(fields.at("size"));
    t.resolution = fields.at("resolution").get<int32_t>();
    t.hillScale = fields.at("hillScale").get<float>();
    t.roughness = fields.at("roughness").get<float>();
    t.roadWidth = fields.at("roadWidth").get<float>();
    t.shoulder = fields.at("shoulder").get<float>();
    t.bumpHeight = fields.at("bumpHeight").get<float>();
    for (const auto& p : fields.at("road")) t.road.push_back(vec3(p));
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(t.heights().data());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The figure names a whole generated ground: every height made, and not a flat one.
    const std::vector<float>& h = t.heights();
    const auto [low, high] = std::minmax_element(h.begin(), h.end());
    if (h.size() != static_cast<size_t>(t.resolution) * static_cast<size_t>(t.resolution) ||
        *high - *low <= 0) {
        std::fprintf(stderr,
                     "terrain_generate: %zu heights made for a resolution of %d, not the whole ground\n",
                     h.size(), t.resolution);
        std::exit(1);
    }
    return seconds;
}

void BM_GenerateForestTerrain(benchmark::State& state) {
    nlohmann::json fields = terrainFields();
    for (auto _ : state) benchmark::DoNotOptimize(generateOnce(fields));
}
BENCHMARK(BM_GenerateForestTerrain)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    nlohmann::json fields = terrainFields();
    if (fields.is_null()) {
        std::fprintf(stderr, "%s: no Terrain\n", kForest.c_str());
        return 1;
    }
    std::vector<double> rounds;
    for (int round = 0; round < 15; ++round) rounds.push_back(generateOnce(fields));
    figures::report("terrain_forest_generate_ms", "generating the terrain of " + kForest + " alone, ms",
                    figures::median(rounds) * 1e3, figures::Aim::none());
    benchmark::Shutdown();
    return 0;
}
