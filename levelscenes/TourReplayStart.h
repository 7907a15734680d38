// TourReplayStart: how the replay viewer starts a tour level, as a player would from its list.
#pragma once

#include <string>

class TourReplayStart {
public:
    // "tour/<level>" -> the level's scene (level 1 plays in scene 3), or -1.
    static int sceneOf(const std::string& key);
    // Goes into the level the way the game does, through a level list with a fresh rig (a rig
    // that has driven keeps what its run left in it), waits for the level's start panel, then
    // presses start, so that its run begins where every run of it begins.
    static bool start(const std::string& key, int previousScene);
};
