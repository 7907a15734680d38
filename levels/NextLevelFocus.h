// NextLevelFocus: the level map opened after a run starts its key highlight on the level that
// comes next, not on level 1.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}
class AI;

// Sits on the level-selection panel. While it shows, the card after the last chosen level is
// the preferred button when it is open (unlocked), else the last chosen level's own card; with
// no level chosen yet, level 1's.
class NextLevelFocus : public bh::Component {
public:
    AI* brains = nullptr;
    std::vector<bh::GameObject*> cards;  // the level buttons, level 1 first

    void update() override;
};
