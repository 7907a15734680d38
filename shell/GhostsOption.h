// GhostsOption: the options' row that shows or hides the ghosts of the best runs.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// A button binding calls toggle, which flips and saves keys::kGhosts (absent: on); the mark of
// the stored choice is shown, the other hidden. A race already running keeps its ghost; the
// next start follows the choice.
class GhostsOption : public bh::Component {
public:
    bh::GameObject* on = nullptr;   // shown while ghosts are on (or not chosen yet)
    bh::GameObject* off = nullptr;  // shown while they are off

    void toggle();
    void update() override;
};
