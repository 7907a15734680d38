// CargoLost: the crate landing on ground that ends a level (the ground rule's ground) starts the
// level over from its start marks, with the full clock, and the loading screen says why.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}
class panelScript;

// Sits on the crate. Left alone, the ground rule reloads the scene with the run going on: the
// truck drives on empty with the clock back at full, and the crate, still on the ground, asks
// for the next reload at once, so the clock never moves again. Here the run ends at the touch
// (the start flag goes down) and the panel's restart runs, so the reload puts truck and crate
// back on their marks and the level starts again by itself.
class CargoLost : public bh::Component {
public:
    panelScript* Panel = nullptr;       // the rig's main panel
    bh::GameObject* Message = nullptr;  // the loading screen's text

    void onStart() override;
    void update() override;
    void onCollisionEnter(const bh::Collision& collision) override;

private:
    std::string loadingText_;
};
