// scene_dump ASSETS: loads every scene of every game in ASSETS/games and prints each object the
// way the autopilot's `print` does, in scene order, with floats to the last bit (9 digits); two
// asset trees that print the same load the same scenes.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/data/ObjectPrinter.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: scene_dump ASSETS\n";
        return 2;
    }
    const std::string root = argv[1];
    bh::setLogSink([](std::string_view) {});
    std::vector<std::filesystem::path> games;
    for (const auto& e : std::filesystem::directory_iterator(root + "/games"))
        // index.json lists the launcher's games; it is not a scene list itself.
        if (e.path().extension() == ".json" && e.path().filename() != "index.json") games.push_back(e.path());
    std::sort(games.begin(), games.end());
    int status = 0;
    for (const auto& g : games) {
        bh::GameList list;
        std::string error;
        if (!bh::loadGameList(g.string(), list, error)) {
            std::cerr << error << "\n";
            status = 1;
            continue;
        }
        for (size_t i = 0; i < list.scenes.size(); ++i) {
            std::cout << "== " << g.stem().string() << " " << i << " " << list.scenes[i] << "\n";
            // A fresh engine a scene: nothing carries over from the scene before.
            bh::Engine engine{bh::EngineOptions{}};
            engine.scenes().setSceneList({list.scenes[i]});
            std::string path = list.scenes[i];
            engine.scenes().setBuilder(
                [&](int, bh::SceneManager& s) { return bh::buildScene(root, path, s, error); });
            if (!engine.scenes().loadNow(0) || !error.empty()) {
                std::cerr << error << "\n";
                status = 1;
                continue;
            }
            engine.scenes().forEachObject(
                [](bh::GameObject& o) { std::cout << bh::printObject(o, 9) << "\n"; });
        }
    }
    return status;
}
