// The ground sensor: a touch of a surface tagged exactly "ground" is game over.
#include "levels/collisionDetection.h"

#include "levels/AI.h"
#include "levels/FailureCause.h"
#include "platform/core/GameObject.h"

BH_REGISTER(collisionDetection) {
    c.field("ps", &collisionDetection::ps, bh::Access::Private).field("brains", &collisionDetection::brains);
}

void collisionDetection::onCreate() {
    ps = brains ? brains->getComponent<AI>() : nullptr;
}

void collisionDetection::onCollisionEnter(const bh::Collision& collision) {
    if (!collision.other || collision.other->tag() != "ground") return;
    if (!ps) return;
    // The cargo watch sits on the crates too: say which touched the ground.
    FailureCause::note(*ps, gameObject().tag() == "box" ? FailureCause::Cause::CargoFell
                                                        : FailureCause::Cause::TruckTouchedGround);
    ps->gameOver();
}
