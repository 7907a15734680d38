// The vehicle mark reads ownership and money once, when the missions menu starts: nothing can
// buy a vehicle while that menu is on screen.
#include "shell/MissionVehicleMark.h"

#include <array>

#include "common/Money.h"
#include "common/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Language.h"
#include "shell/VehicleSelection.h"

BH_REGISTER(MissionVehicleMark) {
    c.field("Mission", &MissionVehicleMark::Mission)
        .field("Mark", &MissionVehicleMark::Mark)
        .field("Need", &MissionVehicleMark::Need)
        .field("Gap", &MissionVehicleMark::Gap);
}

namespace {
// The garage's vehicles as the cards name them.
constexpr std::array<const char*, keys::kVehicleCount> kShortNames = {"VAN", "SUV",   "PASSIED", "SEDAN",
                                                                      "BUS", "SOFIE", "LOLVO"};
}  // namespace

std::string MissionVehicleMark::needLine(int32_t vehicle, int32_t price) {
    return std::string("NEEDS ") + kShortNames[static_cast<size_t>(vehicle)] + "  " + cash::text(price);
}

std::string MissionVehicleMark::gapLine(int32_t price, int32_t money) {
    if (money >= price) return BH_N_("Buy it in the garage");
    return cash::text(int64_t{price} - money) + " more to earn";
}

void MissionVehicleMark::onStart() {
    const int32_t vehicle = VehicleSelection::forestVehicleFor(Mission);
    bool needed = vehicle > 0 && vehicle < keys::kVehicleCount;
    bh::SettingsStore& store = *bh::services().settings;
    if (needed) needed = store.getInt(keys::kVehicleBought[static_cast<size_t>(vehicle)], 0) != 1;
    if (Mark) Mark->setActive(needed);
    if (!needed) return;
    const int32_t price = VehicleSelection::kPrices[static_cast<size_t>(vehicle)];
    if (Need) Need->text = needLine(vehicle, price);
    if (Gap) Gap->text = gapLine(price, store.getInt(keys::kMoney, 0));
}
