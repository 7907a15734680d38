// The main panel: start, restart, next, previous and back, each load one second after the press.
#include "levelscenes/panelScript.h"

#include "levels/truckMaxSpeedControl.h"
#include "levelscenes/RigTeardown.h"
#include "levelscenes/boxDetectionScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/physics/RigidBody.h"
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
        .op("turnOffPanel", &panelScript::turnOffPanel)
        .op("restartGame", &panelScript::restartGame)
        .op("next", &panelScript::next)
        .op("prev", &panelScript::prev)
        .op("goToForestMenu", &panelScript::goToForestMenu);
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
    gameObject().setActive(false);
}

void panelScript::showLoading() {
    if (loadingImg) loadingImg->setActive(true);
}

void panelScript::hideLoading() {
    if (loadingImg) loadingImg->setActive(false);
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
    // Everything active goes, the rig included; the level menu builds a fresh one.
    tearDownRig(scenes());
    const int index = scenes().currentIndex();
    scenes().loadScene(index >= 3 && index <= 6 ? 1 : 2);
    hideLoading();
}
