// GamesIndex: assets/games/index.json, the games this build offers and the one a run without
// --game plays.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bh {

// Where the index sits under the assets folder.
inline constexpr const char* kGamesIndexFile = "games/index.json";

// One game as the launcher shows it.
struct GameCard {
    std::string game;  // the scene list games/GAME.json
    std::string title;
    std::string blurb;
    std::string icon;  // an icon name of the UI renderer
    Vec4 colour{1.0f};
};

struct GamesIndex {
    std::string defaultGame;         // played by a headless run without --game
    std::vector<GameCard> launcher;  // the launcher's cards, in order
};

// Reads the index at `path`. False with `error` naming the file and the field on any fault;
// `out` is then left as it was.
bool loadGamesIndex(const std::string& path, GamesIndex& out, std::string& error);

}  // namespace bh
