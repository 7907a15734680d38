// finishParticleScript: remembers that a particle of the finish effect hit its object.
#pragma once

#include "platform/core/Component.h"

class finishParticleScript : public bh::Component {
public:
    bool x = false;

    void onParticleHit(bh::GameObject& system) override;
};
