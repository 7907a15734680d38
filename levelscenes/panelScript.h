// panelScript: the rig's main panel; starts the level and moves between the level scenes.
#pragma once

#include <string>

#include "common/BestRunRace.h"
#include "platform/core/Component.h"

namespace bh {
class GameObject;
class VehicleController;
}  // namespace bh
class truckMaxSpeedControl;
class boxDetectionScript;

class panelScript : public bh::Component {
public:
    bh::GameObject* truck2 = nullptr;
    bh::VehicleController* carbrains = nullptr;
    truckMaxSpeedControl* tspeed = nullptr;
    boxDetectionScript* bscrpt = nullptr;
    bool startGame = false;  // true while a level runs
    bh::GameObject* boxx = nullptr;
    bh::GameObject* ctrlOverlay = nullptr;
    bh::GameObject* loadingImg = nullptr;
    bh::GameObject* bestNote = nullptr;           // the panel's line on the level's best run
    bh::GameObject* splitNote = nullptr;          // the HUD's split against the best, shown at its gates
    bh::GameObject* watchReplayButton = nullptr;  // the result's WATCH REPLAY, shown after a run
    bh::GameObject* raceGhostButton = nullptr;    // the result's RACE GHOST, shown while there is a best

    void onStart() override;
    void update() override;

    void turnOffPanel();
    void restartGame();
    void next();
    void prev();
    void goToForestMenu();
    // RACE GHOST: the level again at once, the best beside the truck.
    void raceGhost();
    // The result's WATCH REPLAY: the run just finished (or the best) in the replay viewer.
    void watchReplay();
    // The truck reached the finish after `seconds` on the level's clock: the run is offered as
    // the level's best, and the panel's best line says how it stands.
    void finishRace(float seconds);
    // Once a frame while the level's clock runs (the rig calls it: this panel is put away
    // while the player drives): the splits against the level's best.
    void followRace() { race_.update(); }
    // The key a tour level's best run is kept under: "tour/<level>", level 1 in scene 3.
    static std::string runKey(int sceneIndex);

private:
    // The second steps of the navigation sequences, one second after the press.
    void rstFunction();
    void nextFunction();
    void prevFunction();
    void frstFunction();
    void showLoading();
    void hideLoading();
    void beginRace();

    BestRunRace race_;
};
