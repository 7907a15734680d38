// A goal: the goal award on every entry; for the vehicle, progress, part 1 or the cut-scene.
#include "missions/MissionPass.h"

#include <string>

#include "common/Counters.h"
#include "missions/GameManager.h"
#include "missions/Mission2Play.h"
#include "missions/MissionReplayStart.h"
#include "missions/MissionsScript.h"
#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"

// Turns a collider's entry into a goal into an award, then, for a vehicle, into the next part or
// the end of the mission. onTriggerEnter holds the countdown and pays first, then branches on the
// collider's tag. An ending runs as a timed chain: goalCutScene at once, SantaAnim after 2
// seconds, MissionDone after 4. The flags are static, so the goal of part 2 can see that part 1
// was reached through another goal object.
bool MissionPass::MissionComplete = false;
bool MissionPass::Mission3Part1Complete = false;
bool MissionPass::Mission4Part1Complete = false;
bool MissionPass::Mission5Part1Complete = false;
bool MissionPass::vehicleHolds = false;

BH_REGISTER(MissionPass) {
    c.field("Mission3Part1", &MissionPass::Mission3Part1)
        .field("Mission3Part2", &MissionPass::Mission3Part2)
        .field("Mission4Part1", &MissionPass::Mission4Part1)
        .field("Mission4Part2", &MissionPass::Mission4Part2)
        .field("Mission5Part1", &MissionPass::Mission5Part1)
        .field("Mission5Part2", &MissionPass::Mission5Part2)
        .field("Santa", &MissionPass::Santa)
        .field("MainCamera", &MissionPass::MainCamera)
        .field("ChildrenCamera", &MissionPass::ChildrenCamera)
        .field("Canvas", &MissionPass::Canvas)
        .field("MissionDonePanel", &MissionPass::MissionDonePanel)
        .field("Vehicle", &MissionPass::Vehicle, bh::Access::Private)
        .op("SantaAnim", &MissionPass::SantaAnim)
        .op("MissionDone", &MissionPass::MissionDone)
        .classWide("MissionComplete", &MissionPass::MissionComplete)
        .classWide("Mission3Part1Complete", &MissionPass::Mission3Part1Complete)
        .classWide("Mission4Part1Complete", &MissionPass::Mission4Part1Complete)
        .classWide("Mission5Part1Complete", &MissionPass::Mission5Part1Complete);
}

namespace {

// Records `mission` as done when it is the one right after the stored count.
void recordProgress(int32_t& count, const std::string& key) {
    // A watched run is no progress of the player's: its goal unlocks nothing, not even for now.
    if (MissionReplayStart::watching()) return;
    const int32_t mission = Mission2Play::MissionNoToPlay;
    // Only the next mission in order counts: with a stored count of 2, mission 3 is recorded,
    // while replaying mission 2 or playing mission 5 changes nothing.
    if (static_cast<int64_t>(mission) != static_cast<int64_t>(count) + 1) return;  // no wrap at the top
    count = mission;
    bh::services().settings->setInt(key, mission);
}

}  // namespace

void MissionPass::onTriggerEnter(bh::GameObject& other) {
    GameManager::TimeFreeze = true;
    // Paid before the switch below gives time a new value, so the award uses what was left on
    // arrival: 3 coins and a time of 40 pay 60 + 200 = 260.
    GameManager::pay(20 * int64_t{GameManager::CoinsCounter} + 5 * int64_t{GameManager::time});
    bh::logLine(std::to_string(GameManager::time));

    if (MissionComplete) return;
    if (other.tag() == "Town Car Collider") {
        vehicleHolds = true;
        goalCutScene(other);
        recordProgress(MissionsScript::TownMissionCount, MissionsScript::TownMissionCountkey);
        // Scheduled here and not in goalCutScene, so MissionDone is still due when the cut-scene
        // stops early at a missing object. It has to fire although the goal is deactivated next.
        invoke("MissionDone", 4.0f);
        gameObject().setActive(false);
        return;
    }
    if (other.tag() != "Forest Car Collider") return;
    vehicleHolds = true;

    recordProgress(MissionsScript::ForestMissionCount, MissionsScript::ForestMissionCountkey);
    const int32_t mission = Mission2Play::MissionNoToPlay;
    // Missions 1 and 2 end at their first goal. Mission 3 comes here with no flag set and goes on
    // to the switch; its second goal finds Mission3Part1Complete set and ends the mission.
    if (mission < 3 || anyPart1Complete()) {
        goalCutScene(other);
        // A flag left set would make the first goal of the next two-part mission end it at once.
        clearPart1Flags();
        invoke("MissionDone", 4.0f);
        gameObject().setActive(false);
        return;
    }
    switch (mission) {
        case 3:
            playDonePanel();
            GameManager::time = 61;
            Mission3Part1Complete = true;
            gameObject().setActive(false);
            if (!Mission3Part1) return;
            Mission3Part1->setActive(false);
            if (!Mission3Part2) return;
            Mission3Part2->setActive(true);
            // Comes last, so the countdown runs again only once part 2 is showing.
            releaseHold();
            break;
        case 4:
            playDonePanel();
            GameManager::time = 101;
            Mission4Part1Complete = true;
            if (!Mission4Part1) return;
            Mission4Part1->setActive(false);
            if (!Mission4Part2) return;
            Mission4Part2->setActive(true);
            releaseHold();
            break;
        case 5:
            playDonePanel();
            GameManager::time = 91;
            Mission5Part1Complete = true;
            if (!Mission5Part1) return;
            Mission5Part1->setActive(false);
            if (!Mission5Part2) return;
            Mission5Part2->setActive(true);
            releaseHold();
            break;
        default:
            break;
    }
}

void MissionPass::playDonePanel() {
    if (!MissionDonePanel) return;
    if (auto* anim = MissionDonePanel->getComponent<bh::Animation>()) anim->play();
}

void MissionPass::goalCutScene(bh::GameObject& collider) {
    if (!Canvas) return;
    Canvas->setActive(false);
    bh::GameObject* parent = collider.parent();
    Vehicle = parent ? parent->parent() : nullptr;
    if (!Vehicle) return;
    Vehicle->setActive(false);
    if (!Santa) return;
    Santa->setActive(true);
    if (!MainCamera) return;
    MainCamera->setActive(false);
    // playDonePanel checks the panel itself; this check also keeps SantaAnim from being scheduled
    // without one.
    if (!MissionDonePanel) return;
    playDonePanel();
    invoke("SantaAnim", 2.0f);
}

void MissionPass::SantaAnim() {
    if (!ChildrenCamera) return;
    // goalCutScene has already switched the main camera off, so this one takes over until
    // MissionDone swaps them back.
    ChildrenCamera->setActive(true);
    if (!Santa) return;
    Santa->setActive(false);
}

void MissionPass::releaseHold() {
    GameManager::TimeFreeze = false;
    vehicleHolds = false;
}

void MissionPass::MissionDone() {
    // Done before the first check that can return, so the countdown is freed even without a
    // ChildrenCamera.
    releaseHold();
    playDonePanel();
    if (!ChildrenCamera) return;
    ChildrenCamera->setActive(false);
    // From here on an entry into a goal still pays, but onTriggerEnter returns before it starts
    // another ending.
    MissionComplete = true;
    if (bh::GameObject* holder = gameObject().parent()) holder->setActive(false);
    if (!MainCamera) return;
    MainCamera->setActive(true);
}
