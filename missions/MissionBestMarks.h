// MissionBestMarks: a mission list's tick and best money on every mission delivered before.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// Sits on a mission list and fills its marks each time the list shows: a mission with a stored
// best run shows its tick, the most money a run of it earned and a button that plays that run
// again, any other mission none of them.
class MissionBestMarks : public bh::Component {
public:
    bool Town = true;                      // the town chain's list; clear: the forest's
    std::vector<bh::GameObject*> Ticks;    // mission 1 first
    std::vector<bh::GameObject*> Times;    // labels, mission 1 first
    std::vector<bh::GameObject*> Watches;  // buttons that play the stored run, mission 1 first

    // Plays the stored best run of `mission` (1 to 5) of this list's chain in the replay viewer.
    void Watch(int32_t mission);

    void onStart() override { refresh(); }
    void onEnable() override { refresh(); }

private:
    void refresh();
};
