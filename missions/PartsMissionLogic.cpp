// Hidden during part 1 of a two-part mission, shown again once part 1 is reached.
#include "missions/PartsMissionLogic.h"

#include "missions/MissionPass.h"
#include "missions/MissionsScript.h"
#include "platform/core/GameObject.h"

BH_REGISTER(PartsMissionLogic) {
    c.field("Target", &PartsMissionLogic::Target);
}

bh::GameObject* PartsMissionLogic::target() {
    return Target ? Target : &gameObject();
}

void PartsMissionLogic::onStart() {
    target()->setActive(!MissionsScript::PartsMission);
}

void PartsMissionLogic::update() {
    if (MissionPass::anyPart1Complete()) target()->setActive(true);
}
