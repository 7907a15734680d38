// The cargo watch: copies the start flag, runs the countdown and ends the level on time-out.
#include "levelscenes/boxDetectionScript.h"

#include <string>

#include "levelscenes/panelScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Language.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehicleController.h"

// Runs the level clock and holds the truck still between runs. Each frame update copies the
// panel's startGame into sg; while that is false, the truck's velocity is zeroed and nothing
// further happens. While it is true, the on-screen controls are shown, vehicle input is enabled,
// the race is followed and counter grows by the frame time. When the whole seconds left reach 0,
// the panel comes back with restart in place of start, and clearing startGame stops the clock from
// the next frame on.
BH_REGISTER(boxDetectionScript) {
    c.field("truck", &boxDetectionScript::truck)
        .field("carbrains", &boxDetectionScript::carbrains, bh::Access::Private)
        .field("mainGamePanel", &boxDetectionScript::mainGamePanel)
        .field("suddendeath", &boxDetectionScript::suddendeath)
        .field("sg", &boxDetectionScript::sg)
        .field("counter", &boxDetectionScript::counter)
        .field("suddenDeath", &boxDetectionScript::suddenDeath)
        .field("t1", &boxDetectionScript::t1, bh::Access::Private)
        .field("timerCount", &boxDetectionScript::timerCount)
        .op("menuActivation", &boxDetectionScript::menuActivation)
        // Before the rig (order 10): the rig decides on the panel from this frame's copy of the flag.
        .order(-10);
}

void boxDetectionScript::onStart() {
    if (!truck) return;
    carbrains = truck->getComponent<bh::VehicleController>();
    sg = false;
    counter = 0;
    suddenDeath = "";
    if (!suddendeath) return;
    t1 = suddendeath->getComponent<bh::Text>();
}

void boxDetectionScript::update() {
    // A full push on a key or stick means the player drives without the on-screen controls.
    const bh::Input& input = *bh::services().input;
    if (input.axis("Horizontal") >= 1.0f) {
        if (!carbrains) return;
        carbrains->touchControls = false;
    } else if (input.axis("Vertical") >= 1.0f) {
        if (!carbrains) return;
        carbrains->touchControls = false;
    }

    if (!mainGamePanel) return;
    auto* panel = mainGamePanel->getComponent<panelScript>();
    if (panel) sg = panel->startGame;

    if (!sg) {
        if (!truck) return;
        // Repeated every frame while no run is on, so speed picked up between frames does not
        // build up; rotation is left alone.
        if (auto* body = truck->getComponent<bh::RigidBody>()) body->setVelocity(bh::Vec3(0.0f));
        return;
    }

    bh::GameObject* controlsA = gameObject().child(0);
    bh::GameObject* controlsB = gameObject().child(1);
    if (controlsA && controlsB) {
        controlsA->setActive(true);
        controlsB->setActive(true);
    }
    if (!carbrains) return;
    // panelScript::update switches input off while startGame is false, so each run has to switch
    // it on again.
    carbrains->inputEnabled = true;
    if (panel) panel->followRace();

    counter += bh::services().time->deltaTime;
    // With timerCount 60, a counter of 12.4 leaves 47.6 and shows 47; at 59.1 the 0.9 left already
    // gives 0, so the level ends just after 59 seconds.
    const int remaining = static_cast<int>(timerCount - counter);  // truncates toward zero
    suddenDeath = std::to_string(remaining);
    if (!suddendeath) return;
    suddendeath->setActive(true);

    if (remaining <= 0) {
        mainGamePanel->setActive(true);
        bh::GameObject* startButton = mainGamePanel->child(0);
        bh::GameObject* restartButton = mainGamePanel->child(1);
        if (startButton && restartButton) {
            startButton->setActive(false);
            restartButton->setActive(true);
        }
        sg = false;
        // The next update copies sg from the panel again, so clearing sg alone would let the run
        // go on.
        if (panel) panel->startGame = false;
    }
    if (t1) t1->text = suddenDeath;
}

void boxDetectionScript::menuActivation() {
    if (!mainGamePanel) return;
    bh::GameObject* startButton = mainGamePanel->child(0);
    bh::GameObject* label = startButton ? startButton->child(0) : nullptr;
    // Showing or hiding the panel leaves startGame as it is, so the run is not ended by it.
    if (mainGamePanel->activeSelf()) {
        mainGamePanel->setActive(false);
        return;
    }
    mainGamePanel->setActive(true);
    if (!label) return;
    if (auto* text = label->getComponent<bh::Text>()) text->text = BH_N_("Resume Game");
}

void boxDetectionScript::gameRestart() {
    bh::SceneManager& scenes = *bh::services().scenes;
    scenes.loadScene(scenes.currentIndex());
}
