// retainInformation: level completion records in the settings store and the level buttons they unlock.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}
class AI;

class retainInformation : public bh::Component {
public:
    int32_t score = 0;
    bh::GameObject* b1 = nullptr;
    bh::GameObject* b2 = nullptr;
    bh::GameObject* b3 = nullptr;
    bh::GameObject* b4 = nullptr;
    bh::GameObject* b5 = nullptr;
    bool likeUsRateUs = false;
    std::vector<int32_t> levelrecord;  // completion counts, slots 0..9

    // Found by tag at every completion (registered as private).
    AI* ai = nullptr;

    void onCreate() override;
    void onStart() override;

    void controlLevelButtonEnabling();
    void startingLevelButtonActivation();

private:
    void rateUsRule();
    void mirrorSlots();
    bh::GameObject* buttonForSlot(int slot) const;
};
