// MissionBestMarks: a mission list's tick and best money on every mission delivered before.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// Sits on a mission list and fills its marks each time the list shows: a mission with a stored
// best run shows its tick and the most money a run of it earned, any other mission neither.
class MissionBestMarks : public bh::Component {
public:
    bool Town = true;                    // the town chain's list; clear: the forest's
    std::vector<bh::GameObject*> Ticks;  // mission 1 first
    std::vector<bh::GameObject*> Times;  // labels, mission 1 first

    void onStart() override { refresh(); }
    void onEnable() override { refresh(); }

private:
    void refresh();
};
