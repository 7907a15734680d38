// VehicleSelection: the garage; steps through the seven vehicles, buys them and picks one to drive.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/SettingsKeys.h"
#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

namespace bh {
class GameObject;
}

class VehicleSelection : public bh::Component {
public:
    // Prices in garage order; 0 means not for sale (vehicle 0 is owned from the first run).
    static constexpr std::array<int32_t, keys::kVehicleCount> kPrices = {0,     2000,  20000, 25000,
                                                                         30000, 35000, 50000};
    // The vehicle a forest mission must be driven in, or -1 when any will do.
    static constexpr int32_t forestVehicleFor(int32_t mission) {
        return (mission == 1 || mission == 2 || mission == 5) ? 1 : -1;
    }

    std::vector<bh::GameObject*> Vehicle;  // showroom vehicles in garage order; only the shown one is active
    std::vector<int32_t> CarBought = std::vector<int32_t>(keys::kVehicleCount, 0);  // 1 owned, 0 not
    int32_t VehicleNumber = 0;  // index of the shown vehicle
    bh::Button* NextBtn = nullptr;
    bh::Button* PrevBtn = nullptr;
    bh::Button* BuyBtn = nullptr;
    bh::Button* SelectBtn = nullptr;
    bh::GameObject* SuvPop = nullptr;          // the chosen forest mission needs vehicle 1
    bh::GameObject* NotEnoughMoney = nullptr;  // the money is below the price
    bh::GameObject* LoadImage = nullptr;       // shown before the mission scene loads
    bh::Text* MoneyTxt = nullptr;
    float Speed = 10;   // showroom turn, degrees per second
    int32_t Money = 0;  // the garage's working copy of the stored money

    void NextVehicle();
    void PreviousVehicle();
    void BuyVehicle();
    void SelectedVehicle();

    void onStart() override;
    void update() override;

private:
    void show(int32_t from, int32_t to);
    int32_t lastIndex() const { return static_cast<int32_t>(Vehicle.size()) - 1; }
};
