// LauncherChoice: the launcher's memory of the last game picked, in the data folder.
#pragma once

#include <string>

namespace bh {

// The game names the launcher offers, in its order.
inline constexpr const char* kLauncherGames[] = {"missions", "levels", "tour"};

// The last choice from DIR/launcher.json, or "" when there is none. A damaged file is
// reported on stderr and ignored (it is rewritten at the next choice).
std::string loadLauncherChoice(const std::string& dataDir);
// Writes DIR/launcher.json through a temporary file; false with `error` when it cannot.
bool saveLauncherChoice(const std::string& dataDir, const std::string& game, std::string& error);

}  // namespace bh
