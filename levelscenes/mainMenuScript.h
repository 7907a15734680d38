// mainMenuScript: the level menu of the level-scene run; finds the rig and holds the level buttons.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}
class persist;

class mainMenuScript : public bh::Component {
public:
    bh::GameObject* b1 = nullptr;
    bh::GameObject* b2 = nullptr;
    bh::GameObject* b3 = nullptr;
    bh::GameObject* b4 = nullptr;
    bh::GameObject* b5 = nullptr;
    bh::GameObject* b6 = nullptr;
    bh::GameObject* b7 = nullptr;
    persist* p = nullptr;

    void onStart() override;
};
