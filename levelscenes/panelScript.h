// panelScript: the rig's main panel; starts the level and moves between the level scenes.
#pragma once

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

    void onStart() override;
    void update() override;

    void turnOffPanel();
    void restartGame();
    void next();
    void prev();
    void goToForestMenu();

private:
    // The second steps of the navigation sequences, one second after the press.
    void rstFunction();
    void nextFunction();
    void prevFunction();
    void frstFunction();
    void showLoading();
    void hideLoading();
};
