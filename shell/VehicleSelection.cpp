// The garage: showroom turn, arrows, purchases and the choice of vehicle for the mission.
#include "shell/VehicleSelection.h"

#include <string>

#include "common/Money.h"
#include "missions/GameManager.h"
#include "missions/Mission2Play.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/settings/SettingsStore.h"

// The garage loads ownership and money from the settings store once, then works on its own copies,
// CarBought and Money. The arrows move VehicleNumber and swap the active showroom object; update
// derives the buttons and the money text from that state every frame. BuyVehicle changes the
// copies and the store together, and SelectedVehicle records the choice and loads the mission's
// scene.
BH_REGISTER(VehicleSelection) {
    c.field("Vehicle", &VehicleSelection::Vehicle)
        .field("CarBought", &VehicleSelection::CarBought)
        .field("VehicleNumber", &VehicleSelection::VehicleNumber)
        .field("NextBtn", &VehicleSelection::NextBtn)
        .field("PrevBtn", &VehicleSelection::PrevBtn)
        .field("BuyBtn", &VehicleSelection::BuyBtn)
        .field("SelectBtn", &VehicleSelection::SelectBtn)
        .field("SuvPop", &VehicleSelection::SuvPop)
        .field("NotEnoughMoney", &VehicleSelection::NotEnoughMoney)
        .field("LoadImage", &VehicleSelection::LoadImage)
        .field("MoneyTxt", &VehicleSelection::MoneyTxt)
        .field("Speed", &VehicleSelection::Speed)
        .field("Money", &VehicleSelection::Money)
        .op("NextVehicle", &VehicleSelection::NextVehicle)
        .op("PreviousVehicle", &VehicleSelection::PreviousVehicle)
        .op("BuyVehicle", &VehicleSelection::BuyVehicle)
        .op("SelectedVehicle", &VehicleSelection::SelectedVehicle);
}

namespace {
constexpr int kTownScene = 3;
constexpr int kForestScene = 4;
// Must equal the index forestVehicleFor returns for the missions that need a certain vehicle.
constexpr int32_t kSuv = 1;

void setShown(bh::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void VehicleSelection::onStart() {
    bh::SettingsStore& store = *bh::services().settings;
    CarBought.assign(keys::kVehicleCount, 0);
    // Vehicle 0 defaults to bought, so a store with no entries still leaves one vehicle to drive.
    for (int i = 0; i < keys::kVehicleCount; ++i)
        CarBought[static_cast<size_t>(i)] =
            store.getInt(keys::kVehicleBought[static_cast<size_t>(i)], i == 0 ? 1 : 0);
    Money = store.getInt(GameManager::MoneyCounterKey, 0);
    if (MoneyTxt) MoneyTxt->text = cash::text(Money);
}

void VehicleSelection::update() {
    if (!MoneyTxt) return;
    MoneyTxt->text = cash::text(Money);

    if (VehicleNumber < 0 || VehicleNumber > lastIndex()) return;
    bh::GameObject* shown = Vehicle[static_cast<size_t>(VehicleNumber)];
    if (!shown) return;
    bh::Transform& t = shown->transform();
    // Scaled by frame time, so the turn does not depend on the frame rate: at Speed 10, a frame of
    // 0.02 s turns 0.2 degrees.
    t.rotateAround(t.position(), t.up(), Speed * bh::services().time->deltaTime);

    // The buttons are set in a fixed order, and a missing one ends the update, leaving the later
    // ones as they were.
    if (!PrevBtn) return;
    PrevBtn->interactable = VehicleNumber > 0;
    if (!NextBtn) return;
    NextBtn->interactable = VehicleNumber < lastIndex();

    const bool owned = VehicleNumber < static_cast<int32_t>(CarBought.size()) &&
                       CarBought[static_cast<size_t>(VehicleNumber)] == 1;
    if (!BuyBtn) return;
    // Buy and Select are never both shown: ownership decides which one is active.
    BuyBtn->gameObject().setActive(!owned);
    if (!SelectBtn) return;
    SelectBtn->gameObject().setActive(owned);
}

// Indices outside the showroom are ignored.
void VehicleSelection::show(int32_t from, int32_t to) {
    if (to >= 0 && to <= lastIndex()) setShown(Vehicle[static_cast<size_t>(to)], true);
    if (from >= 0 && from <= lastIndex()) setShown(Vehicle[static_cast<size_t>(from)], false);
}

void VehicleSelection::NextVehicle() {
    // An empty showroom has a lastIndex of -1, so this also stops the step there.
    if (VehicleNumber >= lastIndex()) return;
    ++VehicleNumber;
    show(VehicleNumber - 1, VehicleNumber);
}

void VehicleSelection::PreviousVehicle() {
    if (VehicleNumber <= 0) return;
    --VehicleNumber;
    show(VehicleNumber + 1, VehicleNumber);
}

void VehicleSelection::BuyVehicle() {
    const int32_t n = VehicleNumber;
    // Vehicle 0 is not for sale, and the upper bound keeps n inside both the price and the key
    // table.
    if (n <= 0 || n >= keys::kVehicleCount) return;
    const int32_t price = kPrices[static_cast<size_t>(n)];
    if (price <= 0) return;
    if (Money < price) {
        setShown(NotEnoughMoney, true);
        return;
    }
    // With 2500 in hand, vehicle 1 at 2000 leaves 500. The store receives the reduced Money, and
    // CarBought is set as well so that the next update swaps Buy for Select without reading the
    // store again.
    Money -= price;
    bh::SettingsStore& store = *bh::services().settings;
    store.setInt(GameManager::MoneyCounterKey, Money);
    store.setInt(keys::kVehicleBought[static_cast<size_t>(n)], 1);
    if (n < static_cast<int32_t>(CarBought.size())) CarBought[static_cast<size_t>(n)] = 1;
}

void VehicleSelection::SelectedVehicle() {
    bh::services().settings->setInt(keys::kSelectedCar, VehicleNumber);
    bh::logLine("wa" + std::to_string(VehicleNumber));
    // Town missions take any vehicle, so they load before the forest rule is reached.
    if (Mission2Play::TownMissions) {
        if (!LoadImage) return;
        LoadImage->setActive(true);
        bh::services().scenes->loadScene(kTownScene);
        return;
    }
    const int32_t m = Mission2Play::MissionNoToPlay;
    // Missions 1, 2 and 5 give 1 here, so any other vehicle opens the popup and no scene loads.
    // Mission 3 gives -1 and lets every vehicle through.
    if (forestVehicleFor(m) == kSuv && VehicleNumber != kSuv) {
        setShown(SuvPop, true);
        return;
    }
    if (!LoadImage) return;
    LoadImage->setActive(true);
    bh::services().scenes->loadScene(kForestScene);
}
