// LauncherChoice: {"format": 1, "game": "levels"}.
#include "platform/render/LauncherChoice.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/data/JsonFile.h"

namespace bh {

namespace {
// Keeps one game name in launcher.json inside the data folder. Loading returns it only if the file
// parses and the name matches an offered card; any other outcome gives an empty string, so callers
// need no error path. Saving writes to the same path without checking the name against the offered
// games.
std::string pathIn(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "launcher.json").string();
}

bool isOffered(const std::string& game, const std::vector<GameCard>& offered) {
    for (const GameCard& g : offered)
        if (game == g.game) return true;
    return false;
}

std::string names(const std::vector<GameCard>& offered) {
    std::string out;
    for (const GameCard& g : offered) out += (out.empty() ? "" : ", ") + g.game;
    return out;
}
}  // namespace

std::string loadLauncherChoice(const std::string& dataDir, const std::vector<GameCard>& offered) {
    if (dataDir.empty()) return "";
    std::string path = pathIn(dataDir);
    std::error_code ec;
    // The error_code overload reports trouble as false instead of throwing, so an unreachable path
    // counts as no choice.
    if (!std::filesystem::exists(path, ec)) return "";
    nlohmann::json j;
    std::string error;
    if (!readJsonFile(path, j, error)) {
        logError("launcher: " + error + "; the last choice is forgotten");
        return "";
    }
    // The order matters: each test guards the next, since get<std::string>() throws on a
    // non-string.
    if (!j.is_object() || !j.contains("game") || !j["game"].is_string() ||
        !isOffered(j["game"].get<std::string>(), offered)) {
        logError("launcher: " + path + ": field 'game' must be one of " + names(offered) +
                 "; the last choice is forgotten");
        return "";
    }
    return j["game"].get<std::string>();
}

bool saveLauncherChoice(const std::string& dataDir, const std::string& game, std::string& error) {
    // With no data folder there is nothing to write, which counts as success and leaves error
    // untouched.
    if (dataDir.empty()) return true;
    if (writeJsonFile(pathIn(dataDir), nlohmann::json{{"format", 1}, {"game", game}}, error)) return true;
    error = "launcher: " + error;
    return false;
}

}  // namespace bh
