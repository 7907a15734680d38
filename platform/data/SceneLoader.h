// Scene lists, scene files and prefabs: JSON in, live scene objects out.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace bh {

class SceneManager;
class GameObject;
class Component;

struct GameList {
    std::string name;
    std::vector<std::string> scenes;  // paths relative to the assets folder; index = position
};

// Reads assets/games/NAME.json: {"name": "...", "scenes": ["scenes/a.json", ...]}.
bool loadGameList(const std::string& path, GameList& out, std::string& error);

// The largest shipped scene holds about two thousand objects, two prefabs deep; 200,000 bare
// objects take about 200 MB. Past these a load is refused, naming the file and the limit, before
// nested prefabs can multiply into more objects than memory holds.
constexpr size_t kMaxSceneObjects = 200000;
constexpr int kMaxPrefabDepth = 8;  // prefab files within prefab files, below the scene

// Creates the objects of one scene file (prefabs expanded) in `scenes`, which must be
// building. Every fault stops the load; `error` names the file, the object id and the field.
bool buildScene(const std::string& assetsRoot, const std::string& scenePath, SceneManager& scenes,
                std::string& error);

}  // namespace bh
