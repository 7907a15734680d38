// Scene lists and the launcher's games index: any file loads or is refused naming the file, and
// what loads names only scenes inside the assets folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "platform/core/JsonRead.h"
#include "platform/data/GamesIndex.h"
#include "platform/data/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = bh::fuzz::scratchFolder("games");
    static const std::string path = (root / "games" / "fuzz.json").string();
    bh::fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    bh::GameList list;
    std::string error;
    if (bh::loadGameList(path, list, error)) {
        if (list.scenes.empty()) std::abort();
        for (const auto& scene : list.scenes)
            if (!bh::isConfinedPath(scene)) std::abort();
    } else if (error.rfind(path + ": ", 0) != 0) {
        std::abort();
    }
    bh::GamesIndex index;
    error.clear();
    if (!bh::loadGamesIndex(path, index, error) && error.find(path) == std::string::npos) std::abort();
    return 0;
}
