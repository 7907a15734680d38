// Scene data hash: the bytes of a scene file and of the prefabs below it.
#include "platform/data/SceneDataHash.h"

#include <set>

#include "platform/core/JsonRead.h"
#include "platform/data/JsonFile.h"
#include "platform/data/ReplayFile.h"
#include "platform/data/SceneLoader.h"

namespace bh {

namespace {

using nlohmann::json;

// Every "prefab" named anywhere in `v`; a scene names them on objects and in children lists.
void collectPrefabs(const json& v, std::set<std::string>& names) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "prefab" && it->is_string()) names.insert(it->get<std::string>());
            collectPrefabs(*it, names);
        }
    } else if (v.is_array()) {
        for (const json& item : v) collectPrefabs(item, names);
    }
}

bool readData(const std::string& root, const std::string& file, std::string& bytes, json& parsed,
              std::string& error) {
    if (!isConfinedPath(file)) {
        error = file + ": expected a file name inside the assets folder (relative, without '..')";
        return false;
    }
    const std::string path = root.empty() ? file : root + "/" + file;
    std::string why;
    if (readRegularFile(path, kMaxDataFileBytes, bytes, why) != FileRead::Ok) {
        error = path + ": cannot be read: " + why;
        return false;
    }
    return parseJsonText(bytes, path, parsed, error);
}

}  // namespace

bool hashSceneData(const std::string& assetsRoot, const std::string& scenePath, uint64_t& out,
                   std::string& error) {
    std::string bytes;
    json parsed;
    if (!readData(assetsRoot, scenePath, bytes, parsed, error)) return false;
    uint64_t hash = hashBytes(bytes);
    std::set<std::string> pending, done;
    collectPrefabs(parsed, pending);
    // Breadth by depth: the prefabs of a level, then the ones they use, as deep as the loader goes.
    for (int depth = 0; depth <= kMaxPrefabDepth && !pending.empty(); ++depth) {
        std::set<std::string> next;
        for (const std::string& name : pending) {
            if (!done.insert(name).second) continue;
            if (!readData(assetsRoot, name, bytes, parsed, error)) return false;
            hash = hashBytes(bytes, hashBytes(name, hash));
            collectPrefabs(parsed, next);
        }
        pending.clear();
        for (const std::string& name : next)
            if (!done.count(name)) pending.insert(name);
    }
    out = hash;
    return true;
}

}  // namespace bh
