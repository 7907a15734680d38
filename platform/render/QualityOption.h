// QualityOption: the drawing quality control of the options panel.
#pragma once

#include "platform/core/Component.h"

namespace bh {

class GameObject;

// A button binding calls toggle, which flips the stored quality between high and low; the
// mark of the stored choice is shown and the other hidden, every frame the control is up.
class QualityOption : public Component {
public:
    GameObject* high = nullptr;  // shown while the quality is high (or not chosen yet)
    GameObject* low = nullptr;   // shown while it is low

    void toggle();
    void update() override;
};

}  // namespace bh
