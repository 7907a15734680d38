// TterrainTwoScript: ground that reloads the level a second after the cargo lands on it.
#pragma once

#include "platform/core/Component.h"

class TterrainTwoScript : public bh::Component {
public:
    void onCollisionEnter(const bh::Collision& collision) override;
    // Reached only through the delayed call by name; no button binds it.
    void gameRestart();
};
