// MissionVehicleMark: on a forest mission's card in the missions menu, says before the mission is
// chosen that it needs a vehicle the player does not own, with its price and how far the money is.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Message.h"
#include "platform/ui/Ui.h"

namespace bh {
class GameObject;
}

class MissionVehicleMark : public bh::Component {
public:
    int32_t Mission = 0;             // the forest mission of this card, 1..5
    bh::GameObject* Mark = nullptr;  // shown only while the mission's vehicle is not owned
    bh::Text* Need = nullptr;        // "NEEDS SUV  $2000"
    bh::Text* Gap = nullptr;         // how far the money is from the price

    // The two lines for a vehicle of `price` with `money` in hand.
    static bh::Message needLine(int32_t vehicle, int32_t price);
    static bh::Message gapLine(int32_t price, int32_t money);

    void onStart() override;
};
