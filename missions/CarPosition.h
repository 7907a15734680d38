// CarPosition: shows the vehicle chosen in the garage and puts it on the mission's start pose.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// Only the vehicle object's world pose is set; cargo that must travel with it belongs under it.
class CarPosition : public bh::Component {
public:
    std::vector<bh::GameObject*> Position;  // start markers: 5 in the town scene, 8 in the forest
    std::vector<bh::GameObject*> Vehicles;  // garage order, all hidden until one is shown here

    void onStart() override;
    // Called only by name ("CarFirstPosition"), 0 s after start.
    void CarFirstPosition();

    // The marker index for a chain, mission and the part-1 flags; -1 when none applies.
    static int startMarker(bool town, int32_t mission);

    // Private in the data model: "SelectedCar", read on start.
    int32_t VehicleNumber = 0;
};
