// LevelBestMarks: the level map's tick and best time on every level finished before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// Sits on the level-selection panel and fills its marks each time the map shows: a level with
// a stored best run shows its tick, its best time and a button that plays the run again, any
// other level none of them.
class LevelBestMarks : public bh::Component {
public:
    std::vector<bh::GameObject*> ticks;    // level 1 first
    std::vector<bh::GameObject*> times;    // labels, level 1 first
    std::vector<bh::GameObject*> watches;  // buttons that play the stored run, level 1 first

    // The key a timed level's best run is kept under: "levels/<scene>/<level>".
    static std::string runKey(int sceneIndex, int level);

    // Plays the stored best run of `level` (1 to 5) of this scene in the replay viewer.
    void watch(int32_t level);

    void onStart() override { refresh(); }
    void onEnable() override { refresh(); }

private:
    void refresh();
};
