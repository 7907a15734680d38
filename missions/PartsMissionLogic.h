// PartsMissionLogic: hides an object during part 1 of a two-part mission, shows it from part 2.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

class PartsMissionLogic : public bh::Component {
public:
    // The object shown and hidden; empty means this component's own object. Set it when the
    // hidden object must come back in part 2: a hidden object's own steps stop running.
    bh::GameObject* Target = nullptr;

    void onStart() override;
    void update() override;

private:
    bh::GameObject* target();
};
