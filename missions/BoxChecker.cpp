// The cargo check: five "box" colliders must stay within reach of the cargo place.
#include "missions/BoxChecker.h"

#include <string>

#include "missions/GameManager.h"
#include "missions/MissionPass.h"
#include "missions/MissionsScript.h"
#include "missions/RunResult.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/physics/PhysicsWorld.h"

BH_REGISTER(BoxChecker) {
    c.field("location", &BoxChecker::location)
        .field("NumObjsPlaced", &BoxChecker::NumObjsPlaced, bh::Access::Private);
}

void BoxChecker::update() {
    // A two-part mission carries no cargo check during its part 1.
    NumObjsPlaced = (!MissionsScript::PartsMission || MissionPass::anyPart1Complete()) ? kExpected : 0;
}

void BoxChecker::fixedUpdate() {
    if (NumObjsPlaced != kExpected || !GameManager::GameStart) return;
    // The goal cut-scene hides the vehicle under its cargo; a mission held by the vehicle's
    // arrival, or finished, is not lost for that. A box that fell into a goal holds the clock
    // too, but the check goes on: that box has left the cargo place.
    if ((GameManager::TimeFreeze && MissionPass::vehicleHolds) || MissionPass::MissionComplete) return;
    if (!location) return;
    auto count = static_cast<int32_t>(
        bh::services().physics->overlapSphereCount(location->transform().position(), kRadius, kCargoTag));
    if (count == NumObjsPlaced) return;
    bh::logLine(std::to_string(NumObjsPlaced));
    RunResult::noteLoss(RunResult::Loss::Cargo);
    GameManager::GameOver = true;
    GameManager::GameStart = false;
}
