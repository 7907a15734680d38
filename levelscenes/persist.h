// persist: the root of the scene-persistent truck rig of the level-scene run.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}
class boxDetectionScript;

class persist : public bh::Component {
public:
    bh::GameObject* vehicle = nullptr;
    bh::GameObject* cnvs = nullptr;
    bh::GameObject* t1 = nullptr;
    bh::GameObject* bx = nullptr;
    bh::GameObject* camera = nullptr;
    bh::GameObject* dlight = nullptr;
    bh::GameObject* panl = nullptr;
    boxDetectionScript* bxdetectscrpt = nullptr;
    // Which level scenes were finished during this rig's life (3..9 -> l1..l7).
    bool l1 = false;
    bool l2 = false;
    bool l3 = false;
    bool l4 = false;
    bool l5 = false;
    bool l6 = false;
    bool l7 = false;

    void onCreate() override;
    void update() override;
    void onSceneLoaded(int level) override;
    void once();

private:
    void goPassive();
};
