// The vehicle mark reads ownership and money once, when the missions menu starts: nothing can
// buy a vehicle while that menu is on screen.
#include "shell/MissionVehicleMark.h"

#include <array>

#include "common/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Language.h"
#include "shell/VehicleSelection.h"

// At start the card asks VehicleSelection which vehicle its mission must have, then looks up
// ownership and money in the settings store, so it needs no garage object. Either the mark is
// hidden and the work ends, or it is shown and its two lines are filled.
BH_REGISTER(MissionVehicleMark) {
    c.field("Mission", &MissionVehicleMark::Mission)
        .field("Mark", &MissionVehicleMark::Mark)
        .field("Need", &MissionVehicleMark::Need)
        .field("Gap", &MissionVehicleMark::Gap);
}

namespace {
// The garage's vehicles as the cards name them.
constexpr std::array<const char*, keys::kVehicleCount> kShortNames = {
    BH_N_("VAN"), BH_N_("SUV"),   BH_N_("PASSIED"), BH_N_("SEDAN"),
    BH_N_("BUS"), BH_N_("SOFIE"), BH_N_("LOLVO")};
}  // namespace

// The vehicle indexes kShortNames unchecked, so callers must pass 0 to kVehicleCount - 1; onStart
// tests this first.
bh::Message MissionVehicleMark::needLine(int32_t vehicle, int32_t price) {
    return bh::Message(BH_F_("NEEDS {vehicle}  {price}"))
        .word("vehicle", kShortNames[static_cast<size_t>(vehicle)])
        .money("price", price);
}

bh::Message MissionVehicleMark::gapLine(int32_t price, int32_t money) {
    // Money equal to the price is enough, as in BuyVehicle. With 500 in hand and a price of 2000
    // the line reports 1500.
    if (money >= price) return bh::Message(BH_N_("Buy it in the garage"));
    return bh::Message(BH_F_("{money} more to earn")).money("money", int64_t{price} - money);
}

void MissionVehicleMark::onStart() {
    const int32_t vehicle = VehicleSelection::forestVehicleFor(Mission);
    // The -1 for "any vehicle" fails here, which hides the mark.
    bool needed = vehicle > 0 && vehicle < keys::kVehicleCount;
    bh::SettingsStore& store = *bh::services().settings;
    if (needed) needed = store.getInt(keys::kVehicleBought[static_cast<size_t>(vehicle)], 0) != 1;
    if (Mark) Mark->setActive(needed);
    if (!needed) return;
    const int32_t price = VehicleSelection::kPrices[static_cast<size_t>(vehicle)];
    if (Need) Need->say(needLine(vehicle, price));
    if (Gap) Gap->say(gapLine(price, store.getInt(keys::kMoney, 0)));
}
