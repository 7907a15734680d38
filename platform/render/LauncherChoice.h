// LauncherChoice: the launcher's memory of the last game picked, in the data folder.
#pragma once

#include <string>
#include <vector>

#include "platform/data/GamesIndex.h"

namespace bh {

// The last choice from DIR/launcher.json, or "" when there is none. A damaged file, or a
// choice that is not one of the `offered` games, is reported on stderr and ignored (it is
// rewritten at the next choice).
std::string loadLauncherChoice(const std::string& dataDir, const std::vector<GameCard>& offered);
// Writes DIR/launcher.json through a temporary file; false with `error` when it cannot.
bool saveLauncherChoice(const std::string& dataDir, const std::string& game, std::string& error);

}  // namespace bh
