// GarageLabels: the garage's price lines, and the question asked before money is spent.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Message.h"

namespace bh {
class GameObject;
class Text;
}  // namespace bh
class VehicleSelection;

// A purchase spends the player's money at once and cannot be undone, so BUY asks first; the
// price under a vehicle bought meanwhile says OWNED. Money is written as the garage's money
// line writes it: "$" and the whole amount in English, the language's way elsewhere.
class GarageLabels : public bh::Component {
public:
    VehicleSelection* Garage = nullptr;
    std::vector<bh::GameObject*> PriceTexts;  // a Text per vehicle, in garage order
    bh::GameObject* Confirm = nullptr;        // the question, with BUY and CANCEL
    bh::Text* ConfirmText = nullptr;

    // The price line of a vehicle: its price, OWNED once bought, or the first vehicle's note.
    static bh::Message priceLine(int price, bool owned);
    static bh::Message question(int price, int money);

    // BUY: asks, where the money is there; otherwise the garage's own purchase, which says
    // that it is not.
    void Ask();
    void update() override;
};
