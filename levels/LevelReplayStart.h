// LevelReplayStart: how the replay viewer starts a timed level, as a player would from its map.
#pragma once

#include <string>

class LevelReplayStart {
public:
    // "levels/<scene>/<level>" -> its scene, or -1.
    static int sceneOf(const std::string& key);
    // Loads the level's scene when another shows, waits for its map, then starts the level (and
    // level 1 past its instructions, their panel hidden as its START hides it), so that its run
    // begins where every run of it begins.
    static bool start(const std::string& key, int previousScene);
};
