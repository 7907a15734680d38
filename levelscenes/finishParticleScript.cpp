// Any particle hit counts, whichever system sent it.
#include "levelscenes/finishParticleScript.h"

#include "platform/core/GameObject.h"

BH_REGISTER(finishParticleScript) {
    c.field("x", &finishParticleScript::x);
}

void finishParticleScript::onParticleHit(bh::GameObject& /*system*/) {
    x = true;
}
