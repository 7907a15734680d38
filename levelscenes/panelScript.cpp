// The main panel: start, restart, next, previous and back, each load one second after the press.
#include "levelscenes/panelScript.h"

#include "levels/truckMaxSpeedControl.h"
#include "levelscenes/RigTeardown.h"
#include "levelscenes/boxDetectionScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehicleController.h"

BH_REGISTER(panelScript) {
    c.field("truck2", &panelScript::truck2)
        .field("carbrains", &panelScript::carbrains, bh::Access::Private)
        .field("tspeed", &panelScript::tspeed, bh::Access::Private)
        .field("bscrpt", &panelScript::bscrpt, bh::Access::Private)
        .field("startGame", &panelScript::startGame)
        .field("boxx", &panelScript::boxx)
        .field("ctrlOverlay", &panelScript::ctrlOverlay)
        .field("loadingImg", &panelScript::loadingImg)
        .field("bestNote", &panelScript::bestNote)
        .field("splitNote", &panelScript::splitNote)
        .field("raceGhostButton", &panelScript::raceGhostButton)
        .field("watchReplayButton", &panelScript::watchReplayButton)
        .op("turnOffPanel", &panelScript::turnOffPanel)
        .op("restartGame", &panelScript::restartGame)
        .op("next", &panelScript::next)
        .op("prev", &panelScript::prev)
        .op("goToForestMenu", &panelScript::goToForestMenu)
        .op("raceGhost", &panelScript::raceGhost)
        .op("watchReplay", &panelScript::watchReplay);
}

namespace {

bh::SceneManager& scenes() {
    return *bh::services().scenes;
}

}  // namespace

void panelScript::onStart() {
    startGame = false;
    if (!truck2) return;
    carbrains = truck2->getComponent<bh::VehicleController>();
    tspeed = truck2->getComponent<truckMaxSpeedControl>();
    if (!loadingImg) return;
    loadingImg->setActive(false);
    if (!ctrlOverlay) return;
    bscrpt = ctrlOverlay->getComponent<boxDetectionScript>();
}

void panelScript::update() {
    // A run that stopped without reaching the finish (time ran out, the level left) is no best.
    if (!startGame && race_.racing()) race_.abandon();
    if (startGame) {
        if (!ctrlOverlay) return;
        bh::GameObject* controlsA = ctrlOverlay->child(0);
        bh::GameObject* controlsB = ctrlOverlay->child(1);
        if (controlsA && controlsB) {
            controlsA->setActive(true);
            controlsB->setActive(true);
        }
    } else if (carbrains) {
        carbrains->inputEnabled = false;
    }
}

void panelScript::turnOffPanel() {
    // This mode always drives with the on-screen wheel; the stored steering choice is not used.
    if (!carbrains) return;
    carbrains->touchControls = true;
    carbrains->wheelSteering = true;
    startGame = true;
    if (!truck2) return;
    truck2->setActive(true);
    if (boxx) {
        boxx->setActive(true);
        if (!boxx->getComponent<bh::RigidBody>()) boxx->addComponent<bh::RigidBody>();
    }

    switch (scenes().currentIndex()) {
        case 3:
        case 4:
            if (!bscrpt) return;
            bscrpt->timerCount = 60;
            break;
        case 5:
        case 6:
            if (!bscrpt) return;
            bscrpt->timerCount = 90;
            break;
        case 7:
        case 8:
        case 9:
            if (!tspeed) return;
            tspeed->kp = 25;
            if (!bscrpt) return;
            bscrpt->timerCount = 150;
            break;
        default:
            break;
    }
    // The start button resumes a run the rig's pause view stopped: that run races on. A restart
    // starts the level before the reloaded scene stands: the race waits for it.
    if (!race_.racing()) {
        if (scenes().loadRequested())
            after(0.02f, [this] { beginRace(); });
        else
            beginRace();
    }
    gameObject().setActive(false);
}

std::string panelScript::runKey(int sceneIndex) {
    return "tour/" + std::to_string(sceneIndex - 2);
}

namespace {

// Puts `object` on the mark tagged `tag`, turned as the mark and at rest, as new to the physics
// world: off and on again, so that no contact it made while it stood there carries into the run.
// The cargo settles a little turned behind the start panel, by how long the player waited: its
// turn is put back too, or two runs of the same steps part at the first bump.
void placeAtMark(bh::GameObject* object, const char* tag) {
    bh::GameObject* mark = object ? scenes().findWithTag(tag) : nullptr;
    if (!mark) return;
    object->setActive(false);
    object->setActive(true);
    object->transform().setPositionAndRotation(mark->transform().position(), mark->transform().rotation());
    if (auto* body = object->getComponent<bh::RigidBody>()) {
        body->setVelocity(bh::Vec3(0.0f));
        body->setAngularVelocity(bh::Vec3(0.0f));
    }
}

}  // namespace

void panelScript::beginRace() {
    // A run starts on the level's marks, however long the rig stood behind the start panel and
    // settled there: the same start every time is what lets a run's steps drive it again.
    if (startGame && truck2 && boxx) {
        placeAtMark(truck2, "carComponentValued");
        placeAtMark(boxx, "boxComponentValued");
        if (carbrains) carbrains->resetVehicle();
    }
    if (raceGhostButton) raceGhostButton->setActive(false);
    if (watchReplayButton) watchReplayButton->setActive(false);
    if (bh::Text* note = bestNote ? bestNote->getComponent<bh::Text>() : nullptr) note->text = "";
    if (!startGame || !carbrains || !boxx) return;
    race_.begin(*carbrains, {boxx}, runKey(scenes().currentIndex()), splitNote);
}

void panelScript::finishRace(float seconds) {
    if (!race_.racing()) return;
    const BestRunRace::Finish finish = race_.finish(seconds, 0, false);
    if (raceGhostButton) raceGhostButton->setActive(finish.kept || finish.hadBest);
    // The run just driven, or the best when a pause broke it: there is something to watch.
    if (watchReplayButton) watchReplayButton->setActive(finish.kept || finish.hadBest || !finish.paused);
    bh::Text* note = bestNote ? bestNote->getComponent<bh::Text>() : nullptr;
    if (!note) return;
    if (finish.kept || finish.hadBest) note->say(BestRunRace::timeNote(finish));
}

void panelScript::showLoading() {
    if (loadingImg) loadingImg->setActive(true);
}

void panelScript::hideLoading() {
    if (loadingImg) loadingImg->setActive(false);
}

void panelScript::watchReplay() {
    race_.watchLast(runKey(scenes().currentIndex()));
}

void panelScript::raceGhost() {
    BestRunRace::raceGhostNext(runKey(scenes().currentIndex()));
    restartGame();
}

void panelScript::restartGame() {
    if (!loadingImg) return;
    showLoading();
    after(1.0f, [this] { rstFunction(); });
}

void panelScript::next() {
    if (!loadingImg) return;
    showLoading();
    after(1.0f, [this] { nextFunction(); });
}

void panelScript::prev() {
    if (!loadingImg) return;
    showLoading();
    after(1.0f, [this] { prevFunction(); });
}

void panelScript::goToForestMenu() {
    if (!loadingImg) return;
    showLoading();
    after(1.0f, [this] { frstFunction(); });
}

// The scene index is read when the wait ends, not at the press.
void panelScript::rstFunction() {
    race_.abandon();
    scenes().loadScene(scenes().currentIndex());
    // The panel is persistent: this starts the level before the reloaded scene is shown.
    turnOffPanel();
    hideLoading();
}

void panelScript::nextFunction() {
    scenes().loadScene(scenes().currentIndex() + 1);
    hideLoading();
}

void panelScript::prevFunction() {
    scenes().loadScene(scenes().currentIndex() - 1);
    hideLoading();
}

void panelScript::frstFunction() {
    BestRunRace::forgetGhostRequest();
    // Everything active goes, the rig included; the level menu builds a fresh one.
    tearDownRig(scenes());
    const int index = scenes().currentIndex();
    scenes().loadScene(index >= 3 && index <= 6 ? 1 : 2);
    hideLoading();
}
