// The garage's words about money: price lines, OWNED, and the question before a purchase.
#include "shell/GarageLabels.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/Language.h"
#include "platform/ui/Ui.h"
#include "shell/VehicleSelection.h"

// Price lines are refreshed every frame from the garage's CarBought, so a purchase shows up
// without any notice being sent. Ask stands in front of BuyVehicle: it opens the question only
// when the money covers the price, and otherwise calls BuyVehicle directly. Nothing here changes
// Money or CarBought itself.
BH_REGISTER(GarageLabels) {
    c.field("Garage", &GarageLabels::Garage)
        .field("PriceTexts", &GarageLabels::PriceTexts)
        .field("Confirm", &GarageLabels::Confirm)
        .field("ConfirmText", &GarageLabels::ConfirmText)
        .op("Ask", &GarageLabels::Ask);
}

// The price is tested before ownership because vehicle 0 costs 0 and also counts as owned; the
// other order would label it OWNED.
bh::Message GarageLabels::priceLine(int price, bool owned) {
    if (price <= 0) return bh::Message(BH_N_("FREE  -  YOURS FROM THE START"));
    if (owned) return bh::Message(BH_N_("OWNED"));
    return bh::Message(BH_F_("PRICE  {price}")).money("price", price);
}

bh::Message GarageLabels::question(int price, int have) {
    return bh::Message(BH_F_("Spend {price} of your {money} on this vehicle?"))
        .money("price", price)
        .money("money", have);
}

void GarageLabels::Ask() {
    if (!Garage) return;
    const int32_t n = Garage->VehicleNumber;
    if (n <= 0 || n >= static_cast<int32_t>(VehicleSelection::kPrices.size())) return;
    const int32_t price = VehicleSelection::kPrices[static_cast<size_t>(n)];
    // With 1500 in hand and a price of 2000, BuyVehicle runs and shows NotEnoughMoney. Without a
    // Confirm object an affordable vehicle is bought unasked.
    if (Garage->Money < price || !Confirm) {
        Garage->BuyVehicle();
        return;
    }
    if (ConfirmText) ConfirmText->say(question(price, Garage->Money));
    Confirm->setActive(true);
}

void GarageLabels::update() {
    if (!Garage) return;
    for (size_t i = 0; i < PriceTexts.size() && i < VehicleSelection::kPrices.size(); ++i) {
        bh::Text* t = PriceTexts[i] ? PriceTexts[i]->getComponent<bh::Text>() : nullptr;
        if (!t) continue;
        const bool owned = i < Garage->CarBought.size() && Garage->CarBought[i] == 1;
        bh::Message line = priceLine(VehicleSelection::kPrices[i], owned);
        if (t->text != line.english()) t->say(std::move(line));
    }
}
