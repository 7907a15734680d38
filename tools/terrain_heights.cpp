// terrain_heights ASSETS SCENE STRIDE: loads one scene and prints, for each Terrain in it, its
// object path and then every STRIDE-th sample of its heightfield as "x z height" (local space),
// so that the scene generators' copy of the height function can be checked against the engine.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Terrain.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: terrain_heights ASSETS SCENE STRIDE\n";
        return 2;
    }
    const std::string root = argv[1], scene = argv[2];
    const int stride = std::max(1, std::stoi(argv[3]));
    bh::setLogSink([](std::string_view) {});
    bh::Engine engine{bh::EngineOptions{}};
    std::string error;
    engine.scenes().setSceneList({scene});
    engine.scenes().setBuilder(
        [&](int, bh::SceneManager& s) { return bh::buildScene(root, scene, s, error); });
    if (!engine.scenes().loadNow(0) || !error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    engine.scenes().forEachObject([&](bh::GameObject& o) {
        bh::Terrain* t = o.getComponent<bh::Terrain>();
        if (!t) return;
        std::printf("terrain %s\n", o.path().c_str());
        const std::vector<float>& h = t->heights();
        int n = t->samples();
        bh::Vec2 step = t->spacing();
        for (int j = 0; j < n; j += stride)
            for (int i = 0; i < n; i += stride) {
                float x = -t->size.x * 0.5f + static_cast<float>(i) * step.x;
                float z = -t->size.z * 0.5f + static_cast<float>(j) * step.y;
                std::printf("%.9g %.9g %.9g\n", x, z,
                            h[static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i)]);
            }
    });
    return 0;
}
