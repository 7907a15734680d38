// TourBestMarks: a tour level list's tick and best time on every level finished before.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// Sits on a tour menu's cards and fills their marks each time they show: a level with a stored
// best run shows its tick, its best time and a button that plays the run again, any other level
// none of them.
class TourBestMarks : public bh::Component {
public:
    std::vector<bh::GameObject*> Ticks;    // level 1 first
    std::vector<bh::GameObject*> Times;    // labels, level 1 first
    std::vector<bh::GameObject*> Watches;  // buttons that play the stored run, level 1 first

    // Plays the stored best run of tour level `level` (1 first) in the replay viewer.
    void watch(int32_t level);

    void onStart() override { refresh(); }
    void onEnable() override { refresh(); }

private:
    void refresh();
};
