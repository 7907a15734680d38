// BoxChecker: the cargo check; the mission is lost when the five boxes leave the cargo place.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// It tests only while the countdown runs (GameStart) and is neither held by a goal
// (TimeFreeze) nor finished (MissionPass::MissionComplete): the goal cut-scene hides the vehicle.
class BoxChecker : public bh::Component {
public:
    static constexpr float kRadius = 2.0f;
    static constexpr int32_t kExpected = 5;
    static constexpr const char* kCargoTag = "box";

    bh::GameObject* location = nullptr;  // the cargo place: centre of the sphere the cargo stays in

    void update() override;
    void fixedUpdate() override;

    // Private in the data model: 5 while the check is on, 0 while it is off.
    int32_t NumObjsPlaced = 0;
};
