// collisionDetection: ends the level in game over when its object touches a "ground" surface.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}
class AI;

class collisionDetection : public bh::Component {
public:
    AI* ps = nullptr;  // looked up on creation (registered as private)
    bh::GameObject* brains = nullptr;

    void onCreate() override;
    void onCollisionEnter(const bh::Collision& collision) override;
};
