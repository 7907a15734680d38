// The mission run: mission content and time limit on start, the one reaction to the mission's end,
// and the ways on (next mission, restart, menu).
#include "missions/Mission2Play.h"

#include <functional>

#include "common/Counters.h"
#include "common/SettingsKeys.h"
#include "missions/GameManager.h"
#include "missions/MissionPass.h"
#include "missions/MissionReplayStart.h"
#include "missions/MissionsScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/ReplayViewer.h"
#include "platform/vehicle/VehicleController.h"

int32_t Mission2Play::MissionNoToPlay = 1;
bool Mission2Play::TownMissions = false;

BH_REGISTER(Mission2Play) {
    c.field("Mission1", &Mission2Play::Mission1)
        .field("Mission2", &Mission2Play::Mission2)
        .field("Mission3", &Mission2Play::Mission3)
        .field("Mission4", &Mission2Play::Mission4)
        .field("Mission5", &Mission2Play::Mission5)
        .field("CarControls", &Mission2Play::CarControls)
        .field("MissionComplete", &Mission2Play::MissionComplete)
        .field("LoadImage", &Mission2Play::LoadImage)
        .field("Accelerator", &Mission2Play::Accelerator)
        .field("Brake", &Mission2Play::Brake)
        .field("InfoPanel", &Mission2Play::InfoPanel)
        .field("RateUsPanel", &Mission2Play::RateUsPanel)
        .field("Vehicle", &Mission2Play::Vehicle)
        .field("BestNote", &Mission2Play::BestNote)
        .field("SplitNote", &Mission2Play::SplitNote)
        .field("RaceGhostButton", &Mission2Play::RaceGhostButton)
        .field("WatchReplayButton", &Mission2Play::WatchReplayButton)
        .field("Check", &Mission2Play::Check, bh::Access::Private)
        .field("VehicleNumber", &Mission2Play::VehicleNumber, bh::Access::Private)
        .op("NextMission2Play", &Mission2Play::NextMission2Play)
        .op("RestartMission", &Mission2Play::RestartMission)
        .op("RaceGhost", &Mission2Play::RaceGhost)
        .op("WatchReplay", &Mission2Play::WatchReplay)
        .op("MainMenu", &Mission2Play::MainMenu)
        .op("RateUsPop", &Mission2Play::RateUsPop)
        .classWide("MissionNoToPlay", &Mission2Play::MissionNoToPlay)
        .classWide("TownMissions", &Mission2Play::TownMissions)
        // Before GameManager, which consumes the game-over notice in its own step.
        .order(-10);
}

namespace {

struct Limits {
    int32_t town;
    int32_t forest;
};
// Seconds per mission number 1 to 5; one above a multiple of five so the first tick shows it.
constexpr Limits kLimits[] = {{31, 151}, {36, 151}, {41, 151}, {61, 131}, {81, 160}};

void show(bh::GameObject* o) {
    if (o) o->setActive(true);
}

}  // namespace

void Mission2Play::onStart() {
    VehicleNumber = MissionReplayStart::vehicle();
    if (MissionNoToPlay <= 1) {
        if (!Accelerator) return;
        Accelerator->setActive(true);
        if (!Brake) return;
        Brake->setActive(true);
        if (!InfoPanel) return;
        InfoPanel->setActive(true);
        if (!Mission1) return;
        Mission1->setActive(true);
        // GameStart is left alone: mission 1 waits for GameBegins only when it is clear.
        GameManager::time = TownMissions ? kLimits[0].town : kLimits[0].forest;
    } else if (MissionNoToPlay <= 5) {
        GameManager::GameStart = true;
        bh::GameObject* containers[] = {Mission2, Mission3, Mission4, Mission5};
        bh::GameObject* container = containers[MissionNoToPlay - 2];
        if (!container) return;
        container->setActive(true);
        const Limits& l = kLimits[MissionNoToPlay - 1];
        GameManager::time = TownMissions ? l.town : l.forest;
    }
}

std::string Mission2Play::runKey(bool town, int32_t mission) {
    return std::string("missions/") + (town ? "town/" : "forest/") + std::to_string(mission);
}

void Mission2Play::beginRace() {
    raced_ = true;
    raceSeconds_ = 0;
    earnedAtStart_ = GameManager::Earned;
    // The second part of a two-part mission starts where the first ended: its run is no run
    // of the whole mission, and is not raced.
    if (MissionPass::anyPart1Complete()) return;
    if (VehicleNumber < 0 || VehicleNumber >= static_cast<int32_t>(Vehicle.size())) return;
    bh::GameObject* v = Vehicle[static_cast<size_t>(VehicleNumber)];
    auto* controller = v ? v->getComponent<bh::VehicleController>() : nullptr;
    if (!controller) return;
    // The cargo: every body the vehicle carries, in its own order.
    std::vector<bh::GameObject*> cargo;
    std::function<void(bh::GameObject&)> walk = [&](bh::GameObject& o) {
        for (bh::GameObject* child : o.children()) {
            if (!child->activeInHierarchy()) continue;
            if (child->getComponent<bh::RigidBody>()) cargo.push_back(child);
            walk(*child);
        }
    };
    walk(*v);
    race_.begin(*controller, cargo, runKey(TownMissions, MissionNoToPlay), SplitNote);
    // A mission is driven in the garage's choice: the run names it, so that it can be driven again
    // in the same vehicle.
    race_.nameVehicle(VehicleNumber);
}

void Mission2Play::finishRace() {
    if (!race_.racing()) return;
    const bool watched = race_.watching();
    const BestRunRace::Finish finish =
        race_.finish(raceSeconds_, counters::saturatingAdd(0, GameManager::Earned - earnedAtStart_), true);
    if (RaceGhostButton) RaceGhostButton->setActive(finish.kept || finish.hadBest);
    // A run watched in the viewer can be watched again; a driven one while it or a best is kept.
    if (WatchReplayButton) WatchReplayButton->setActive(watched || finish.kept || finish.hadBest);
    bh::Text* note = BestNote ? BestNote->getComponent<bh::Text>() : nullptr;
    if (!note) return;
    if (finish.kept && finish.hadBest && finish.money == finish.previousMoney)
        note->say(BestRunRace::timeNote(finish));  // as much money as the best, sooner
    else if (finish.kept && finish.hadBest)
        note->say(bh::Message(BH_F_("NEW BEST  +{gain}")).money("gain", finish.money - finish.previousMoney));
    else if (finish.kept)
        note->say(bh::Message(BH_F_("NEW BEST  {money}")).money("money", finish.money));
    else if (finish.hadBest)
        note->say(bh::Message(BH_F_("BEST {money} in {time}"))
                      .money("money", finish.previousMoney)
                      .figures("time", BestRunRace::clockText(finish.previous)));
    else
        note->text = "";
}

void Mission2Play::update() {
    if (!raced_ && GameManager::GameStart && Check) beginRace();
    if (race_.racing()) raceSeconds_ += bh::services().time->deltaTime;
    race_.update();
    // The run ends where the vehicle reaches the mission's last goal: the vehicle leaves for the
    // celebration there, so no step after it drives anything, and a replay of the steps ends
    // in the same step.
    if (race_.racing() && GameManager::TimeFreeze && MissionPass::vehicleHolds) finishRace();
    if (MissionPass::MissionComplete && Check) {
        finishRace();
        Check = false;
        if (!CarControls) return;
        CarControls->setActive(false);
        if (!MissionComplete) return;
        MissionComplete->setActive(true);
        invoke("RateUsPop", 1.0f);
        freezeVehicle();
    }
    if (GameManager::GameOver && Check) {
        race_.abandon();
        Check = false;
        freezeVehicle();
        if (!CarControls) return;
        CarControls->setActive(false);
    }
}

void Mission2Play::freezeVehicle() {
    if (VehicleNumber < 0 || VehicleNumber >= static_cast<int32_t>(Vehicle.size())) return;
    bh::GameObject* v = Vehicle[static_cast<size_t>(VehicleNumber)];
    if (!v) return;
    bh::RigidBody* body = v->getComponent<bh::RigidBody>();
    if (!body) return;
    body->setFreezePosition(bh::Vec3(1.0f));
    body->setFreezeRotation(bh::Vec3(1.0f));
}

void Mission2Play::RateUsPop() {
    // A watched run's panel is the viewer's: the player is not asked to rate a run not driven.
    if (bh::ReplayViewer::current()) return;
    show(RateUsPanel);
}

void Mission2Play::NextMission2Play() {
    MissionNoToPlay = MissionNoToPlay + 1;
    MissionPass::MissionComplete = false;
    MissionPass::releaseHold();  // a box that fell into a goal after the completion held it
    Check = true;
    // The flag follows the mission now chosen, as the menu sets it.
    MissionsScript::PartsMission = !TownMissions && MissionNoToPlay >= 3 && MissionNoToPlay <= 5;
    if (MissionNoToPlay > 5) return;
    bh::GameObject* containers[] = {Mission1, Mission2, Mission3, Mission4, Mission5};
    bh::GameObject* container = containers[MissionNoToPlay <= 1 ? 0 : MissionNoToPlay - 1];
    if (!container) return;
    container->setActive(true);
    if (!LoadImage) return;
    LoadImage->setActive(true);
    bh::SceneManager& scenes = *bh::services().scenes;
    scenes.loadScene(scenes.currentIndex());
}

void Mission2Play::RaceGhost(bh::GameObject* btn) {
    // The town's restart button makes the mission a town one, as RestartMission sets it.
    BestRunRace::raceGhostNext(
        runKey(TownMissions || (btn && btn->name() == "TownRestart"), MissionNoToPlay));
    RestartMission(btn);
}

void Mission2Play::WatchReplay() {
    race_.watchLast(runKey(TownMissions, MissionNoToPlay));
}

void Mission2Play::RestartMission(bh::GameObject* btn) {
    if (MissionNoToPlay == 1) GameManager::GameStart = false;
    if (!btn) return;
    if (btn->name() == "TownRestart") TownMissions = true;
    if (!CarControls) return;
    CarControls->setActive(false);
    Check = true;
    if (!LoadImage) return;
    LoadImage->setActive(true);
    bh::SceneManager& scenes = *bh::services().scenes;
    scenes.loadScene(scenes.currentIndex());
    GameManager::GameOver = false;
    MissionPass::MissionComplete = false;
    MissionPass::releaseHold();  // the reloaded mission starts with its clock free
}

void Mission2Play::MainMenu() {
    BestRunRace::forgetGhostRequest();
    TownMissions = false;
    // Leaving abandons a two-part mission: its part 1 must not count for the next one chosen.
    MissionPass::clearPart1Flags();
    Check = true;
    if (!LoadImage) return;
    LoadImage->setActive(true);
    bh::services().scenes->loadScene(1);
    GameManager::GameOver = false;
    MissionPass::MissionComplete = false;
    MissionPass::releaseHold();  // the next mission chosen starts with its clock free
}
