// MissionsScript: unlocks the mission buttons from the stored progress and starts a chosen mission.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

namespace bh {
class GameObject;
}

class MissionsScript : public bh::Component {
public:
    static int32_t TownMissionCount;         // highest town mission recorded as done, 0 when none
    static int32_t ForestMissionCount;       // the same for the forest chain
    static std::string TownMissionCountkey;  // settings keys of the two counts; never changed
    static std::string ForestMissionCountkey;
    static bool PartsMission;  // the mission being started is a two-part forest mission (3 to 5)

    std::vector<bh::Button*> TownMissionButton;  // in mission order: entry 0 is mission 1
    std::vector<bh::Button*> ForestMissionButton;
    bh::GameObject* LoadImage = nullptr;  // shown just before the garage loads

    // Mission buttons pass themselves; their object names are "Mission1" to "Mission5".
    void TownMission(bh::GameObject* btn);
    void ForrestMission(bh::GameObject* btn);

    void onStart() override;
};
