// Data files in time linear in their size: a wide settings file, a scene of many objects and a
// save of many keys, each at two sizes four times apart (linear time gives a ratio of 4, caches
// aside; the quadratic time of a depth check that rescans its container gives 16), and against
// the library's own parse of the same bytes. Each measured piece of work is checked to be the one
// named: the settings text read to its end, every scene object made, every key saved.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

template <class F>
double seconds(F f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <class F>
double medianOf(int rounds, F f) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) times.push_back(seconds(f));
    return figures::median(times);
}

// A list of `n` empty objects: three bytes each, so 350,000 of them fill a megabyte.
std::string emptyObjects(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += i ? ",{}" : "{}";
    return s + "]";
}

std::string sceneOf(int objects) {
    std::string s = "{\"objects\": [";
    for (int i = 0; i < objects; ++i)
        s += (i ? ",\n" : "\n") + std::string("{\"id\": \"o") + std::to_string(i) +
             "\", \"position\": [1, 2, 3]}";
    return s + "]}";
}

[[noreturn]] void notTheNamedWork(const std::string& why) {
    std::fprintf(stderr, "data_files: the timed work was not the one named: %s\n", why.c_str());
    std::exit(1);
}

// The text is a list, so the reader must parse all of it and refuse only its shape; a refusal
// for its size or depth would have stopped early and timed less.
double parseSettings(const std::string& text) {
    return medianOf(5, [&] {
        std::map<std::string, int32_t, std::less<>> values;
        std::vector<std::string> skipped;
        std::string why;
        if (bh::parseSettingsText(text, values, skipped, why) || why != "is not a JSON object")
            notTheNamedWork("the settings reader said \"" + why + "\" of " + std::to_string(text.size()) +
                            " bytes");
    });
}

double libraryParse(const std::string& text) {
    return medianOf(5, [&] {
        auto j = nlohmann::json::parse(text);
        if (j.is_discarded()) std::abort();
    });
}

double loadScene(const fs::path& root, int objects) {
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes/wide.json") << sceneOf(objects);
    return medianOf(3, [&] {
        bh::Engine engine{bh::EngineOptions{}};
        engine.scenes().setSceneList({"scenes/wide.json"});
        engine.scenes().setBuilder([&](int, bh::SceneManager& s) {
            std::string error;
            bool ok = bh::buildScene(root.string(), "scenes/wide.json", s, error);
            if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
            return ok;
        });
        size_t made = 0;
        if (engine.scenes().loadNow(0)) engine.scenes().forEachObject([&](bh::GameObject&) { ++made; });
        if (made != static_cast<size_t>(objects))
            notTheNamedWork("the scene of " + std::to_string(objects) + " objects made " +
                            std::to_string(made));
    });
}

double saveKeys(const fs::path& dir, int keys) {
    const double time = medianOf(3, [&] {
        bh::SettingsStore store(dir.string());
        // Short keys, so that 50,000 of them stay within the file's 1 MiB.
        for (int i = 0; i < keys; ++i) store.setInt(std::to_string(i), i);
        if (!store.save()) notTheNamedWork("the save of " + std::to_string(keys) + " keys failed");
    });
    bh::SettingsStore back(dir.string());
    if (!back.load() || back.values().size() != static_cast<size_t>(keys))
        notTheNamedWork("the save of " + std::to_string(keys) + " keys read back " +
                        std::to_string(back.values().size()));
    return time;
}

}  // namespace

int main() {
    bh::setErrorSink([](std::string_view) {});
    char pattern[] = "/tmp/boxhaul-bench-data-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path root = pattern;

    const std::string wide = emptyObjects(350000), quarter = emptyObjects(87500);
    const double wideParse = parseSettings(wide);
    figures::report("settings_wide_ms", "settings file of 350,000 empty objects (1 MB), ms", wideParse * 1e3,
                    figures::Aim::atMost(200));
    figures::report("settings_wide_linear", "the same, 4x the size / 1x", wideParse / parseSettings(quarter),
                    figures::Aim::atMost(8));
    figures::report("settings_wide_vs_parse", "the same / the library's parse without a depth check",
                    wideParse / libraryParse(wide), figures::Aim::atMost(3));

    const double big = loadScene(root / "big", 100000);
    figures::report("scene_100000_objects_ms", "scene of 100,000 objects, load, ms", big * 1e3,
                    figures::Aim::none());
    figures::report("scene_objects_linear", "the same, 100,000 objects / 25,000",
                    big / loadScene(root / "small", 25000), figures::Aim::atMost(8));

    const double save = saveKeys(root / "store-big", 50000);
    figures::report("settings_save_50000_ms", "save of 50,000 keys, ms", save * 1e3,
                    figures::Aim::atMost(500));
    figures::report("settings_save_linear", "the same, 50,000 keys / 12,500",
                    save / saveKeys(root / "store-small", 12500), figures::Aim::atMost(8));

    fs::remove_all(root);
    return 0;
}
