// Shows the chosen vehicle and moves it onto the start marker of the mission (or of part 2).
#include "missions/CarPosition.h"

#include <string>

#include "common/SettingsKeys.h"
#include "missions/Mission2Play.h"
#include "missions/MissionPass.h"
#include "missions/MissionReplayStart.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"

// Works in two steps: onStart takes the vehicle index and shows that vehicle, then a call by name
// sets its pose. The name registered here must match the string given to invoke. Mission choice
// and part-1 flags are read only in the second step.
BH_REGISTER(CarPosition) {
    c.field("Position", &CarPosition::Position)
        .field("Vehicles", &CarPosition::Vehicles)
        .field("VehicleNumber", &CarPosition::VehicleNumber, bh::Access::Private)
        .op("CarFirstPosition", &CarPosition::CarFirstPosition);
}

int CarPosition::startMarker(bool town, int32_t mission) {
    // NextMission2Play can raise the number to 6; -1 then makes CarFirstPosition leave the vehicle
    // where it stands.
    if (mission < 1 || mission > 5) return -1;
    if (town) return mission - 1;
    switch (mission) {
        case 1:
            return 0;
        case 2:
            return 1;
        // From here each forest mission owns two neighbouring markers, one per part: mission 4
        // gives 4 at first, 5 once its part 1 is complete.
        case 3:
            return MissionPass::Mission3Part1Complete ? 3 : 2;
        case 4:
            return MissionPass::Mission4Part1Complete ? 5 : 4;
        default:
            return MissionPass::Mission5Part1Complete ? 7 : 6;
    }
}

void CarPosition::onStart() {
    VehicleNumber = MissionReplayStart::vehicle();
    if (VehicleNumber < 0 || VehicleNumber >= static_cast<int32_t>(Vehicles.size())) return;
    bh::logLine("waqa" + std::to_string(VehicleNumber));
    bh::GameObject* vehicle = Vehicles[static_cast<size_t>(VehicleNumber)];
    if (!vehicle) return;
    vehicle->setActive(true);
    invoke("CarFirstPosition", 0.0f);
}

void CarPosition::CarFirstPosition() {
    const int marker = startMarker(Mission2Play::TownMissions, Mission2Play::MissionNoToPlay);
    // A short list or an empty slot also ends here, with the vehicle already shown but not moved.
    if (marker < 0 || marker >= static_cast<int>(Position.size()) || !Position[static_cast<size_t>(marker)])
        return;
    if (VehicleNumber < 0 || VehicleNumber >= static_cast<int32_t>(Vehicles.size())) return;
    bh::GameObject* vehicle = Vehicles[static_cast<size_t>(VehicleNumber)];
    if (!vehicle) return;
    const bh::Transform& pose = Position[static_cast<size_t>(marker)]->transform();
    vehicle->transform().setPosition(pose.position());
    vehicle->transform().setRotation(pose.rotation());
}
