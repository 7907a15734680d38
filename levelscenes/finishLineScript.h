// finishLineScript: the finish trigger of a level scene; the truck reaching it wins the level.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}
class persist;

class finishLineScript : public bh::Component {
public:
    // All found at run time from the rig.
    bh::GameObject* mainPanel = nullptr;
    bh::GameObject* startButton = nullptr;
    bh::GameObject* restartButton = nullptr;
    bh::GameObject* nnextLevel = nullptr;
    bh::GameObject* perst = nullptr;
    bh::GameObject* ctrloverlay = nullptr;
    persist* persistComponents = nullptr;

    void onStart() override;
    void update() override;
    void onTriggerEnter(bh::GameObject& other) override;
};
