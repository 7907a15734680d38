// The finish sensor: every entry of a collider tagged exactly "car" completes the level.
#include "levels/triggerDetect.h"

#include "levels/AI.h"
#include "platform/core/GameObject.h"

BH_REGISTER(triggerDetect) {
    c.field("brains", &triggerDetect::brains).field("br", &triggerDetect::br, bh::Access::Private);
}

void triggerDetect::onCreate() {
    br = brains ? brains->getComponent<AI>() : nullptr;
}

void triggerDetect::onTriggerEnter(bh::GameObject& other) {
    if (other.tag() != "car") return;
    if (br) br->levelComplete();
}
