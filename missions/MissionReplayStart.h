// MissionReplayStart: how the replay viewer starts a mission, as a player would from its menu.
#pragma once

#include <cstdint>
#include <string>

class MissionReplayStart {
public:
    // "missions/<town|forest>/<n>" -> its scene, or -1.
    static int sceneOf(const std::string& key);
    // Chooses the mission as its menu button does and loads its scene (always afresh: a mission
    // starts with its scene), then presses mission 1's START once its panel shows; missions 2 to
    // 5 start with the scene, as they do for the player.
    static bool start(const std::string& key, int previousScene);

    // The vehicle the mission is driven in: the garage's stored choice, or, while the viewer
    // starts or plays a mission's run, the vehicle that run names (the store is held then, so
    // the garage cannot be asked to choose it).
    static int32_t vehicle();
    // A mission's run is being watched: its goal and its coins pay the player nothing.
    static bool watching();
};
