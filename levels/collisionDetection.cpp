// The ground sensor: a touch of a surface tagged exactly "ground" is game over.
#include "levels/collisionDetection.h"

#include "levels/AI.h"
#include "platform/core/GameObject.h"

BH_REGISTER(collisionDetection) {
    c.field("ps", &collisionDetection::ps, bh::Access::Private).field("brains", &collisionDetection::brains);
}

void collisionDetection::onCreate() {
    ps = brains ? brains->getComponent<AI>() : nullptr;
}

void collisionDetection::onCollisionEnter(const bh::Collision& collision) {
    if (!collision.other || collision.other->tag() != "ground") return;
    if (ps) ps->gameOver();
}
