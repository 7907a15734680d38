// Loading the largest scene file into a ready scene, against nlohmann-json's parse of the same
// bytes. Prints the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"

namespace fs = std::filesystem;

namespace {

std::string largestScene() {
    std::string best;
    uintmax_t size = 0;
    for (const auto& e : fs::directory_iterator(std::string(BOXHAUL_ASSETS) + "/scenes"))
        if (e.path().extension() == ".json" && e.file_size() > size) {
            size = e.file_size();
            best = "scenes/" + e.path().filename().string();
        }
    return best;
}

const std::string& scenePath() {
    static std::string p = largestScene();
    return p;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

double loadOnce() {
    bh::Engine engine{bh::EngineOptions{}};
    engine.scenes().setSceneList({scenePath()});
    engine.scenes().setBuilder([](int, bh::SceneManager& s) {
        std::string error;
        bool ok = bh::buildScene(BOXHAUL_ASSETS, scenePath(), s, error);
        if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
        return ok;
    });
    auto t0 = std::chrono::steady_clock::now();
    engine.scenes().loadNow(0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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
    std::string text = readAll(std::string(BOXHAUL_ASSETS) + "/" + scenePath());
    for (auto _ : state) benchmark::DoNotOptimize(parseOnce(text));
}
BENCHMARK(BM_ParseSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bh::setErrorSink([](std::string_view) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::string text = readAll(std::string(BOXHAUL_ASSETS) + "/" + scenePath());
    double load = 1e9, parse = 1e9;
    for (int i = 0; i < 30; ++i) {
        load = std::min(load, loadOnce());
        parse = std::min(parse, parseOnce(text));
    }
    std::printf("scene load of %s / JSON parse of the same bytes: ratio %.2f (aim: at most 5)\n",
                scenePath().c_str(), load / parse);
    benchmark::Shutdown();
    return 0;
}
