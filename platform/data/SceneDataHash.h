// The hash of a scene's data as the loader reads it: the scene file's bytes and those of every
// prefab it uses, so that a stored run knows whether it was driven on the same level.
#pragma once

#include <cstdint>
#include <string>

namespace bh {

// Hashes the bytes of `scenePath` (relative to `assetsRoot`), then, in name order, the name and
// bytes of each prefab file the scene or its prefabs name, each once. A missing or damaged file
// returns false with `error` naming it; `out` is then left as it was.
bool hashSceneData(const std::string& assetsRoot, const std::string& scenePath, uint64_t& out,
                   std::string& error);

}  // namespace bh
