// TourBestMarks: a tour level list's tick and best time on every level finished before.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// Sits on a tour menu's cards and fills their marks each time they show: a level with a stored
// best run shows its tick and its best time, any other level neither.
class TourBestMarks : public bh::Component {
public:
    std::vector<bh::GameObject*> Ticks;  // level 1 first
    std::vector<bh::GameObject*> Times;  // labels, level 1 first

    void onStart() override { refresh(); }
    void onEnable() override { refresh(); }

private:
    void refresh();
};
