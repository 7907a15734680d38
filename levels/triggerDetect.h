// triggerDetect: the finish; completes the level when the truck enters its trigger volume.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}
class AI;

class triggerDetect : public bh::Component {
public:
    bh::GameObject* brains = nullptr;
    AI* br = nullptr;  // looked up on creation (registered as private)

    void onCreate() override;
    void onTriggerEnter(bh::GameObject& other) override;
};
