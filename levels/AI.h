// AI: runs the five timed levels of a level scene, from level choice to game over or completion.
#pragma once

#include <string>

#include "common/BestRunRace.h"
#include "platform/core/Component.h"

namespace bh {
class GameObject;
class Text;
class Canvas;
class RigidBody;
class VehicleController;
}  // namespace bh
class retainInformation;
class truckMaxSpeedControl;

class AI : public bh::Component {
public:
    // Scene objects, set by the scene data.
    bh::GameObject* carCamera = nullptr;
    bh::GameObject* starting = nullptr;  // the level-selection panel
    bh::GameObject* boxes = nullptr;     // children 0 and 1 are the cargo boxes
    bh::GameObject* timer = nullptr;
    bh::GameObject* car = nullptr;
    bh::GameObject* ctrlCnvs = nullptr;  // the vehicle controls overlay
    bh::GameObject* l1 = nullptr;
    bh::GameObject* l2 = nullptr;
    bh::GameObject* l3 = nullptr;
    bh::GameObject* l4 = nullptr;
    bh::GameObject* l5 = nullptr;
    bh::GameObject* extra = nullptr;  // carries retainInformation
    bh::GameObject* loadingImg = nullptr;
    bh::GameObject* loadingImg2 = nullptr;
    bh::GameObject* gameOverPanel = nullptr;
    bh::GameObject* levelCompletePanel = nullptr;
    bh::GameObject* rateUspanel = nullptr;
    bh::GameObject* instPanel = nullptr;
    bh::GameObject* exitpanel = nullptr;
    bh::GameObject* bestNote = nullptr;         // the level complete panel's line on the best run
    bh::GameObject* splitNote = nullptr;        // the HUD's split against the best, shown at its gates
    bh::GameObject* raceGhostButton = nullptr;  // the level complete panel's RACE GHOST

    // Run state.
    bool sg = false;  // a level is running
    int32_t timerCount = 60;
    int32_t counter = 0;
    int32_t scoreCount = 0;
    int32_t lvl = 0;
    int32_t cntlr = 0;
    std::string lvel;

    // Looked up by the controller itself (registered as private).
    bh::Text* display = nullptr;
    bh::RigidBody* crbdy = nullptr;
    bh::VehicleController* carScript = nullptr;
    retainInformation* rtInfo = nullptr;
    bh::Canvas* ctrlCanvas = nullptr;
    truckMaxSpeedControl* trSpeed = nullptr;
    float x = 0.0f;  // seconds the current level has been running

    void onCreate() override;
    void onStart() override;
    void update() override;

    void allButtons(int32_t level);
    void startGame();
    void restartGame();
    void restartGameBbutton();
    void selectLevel();
    void pauseButtonFunction();
    void continueBtn();
    void backButton();
    void RateUs();
    void ExitPanel();
    void showInterstitia();
    void gameOver();
    void levelComplete();
    // The level complete panel's RACE GHOST: the level again at once, the best beside the truck.
    void raceGhost();
    // The result panel's WATCH REPLAY: the run just finished, played again in the viewer.
    void watchReplay();

private:
    // The timed sequences: each waits one second of game time, then acts once.
    void delay();
    void delayRestart();
    void addDelay();
    // Each returns false when a reference it needs is missing, which stops the caller too.
    bool levelStart();
    bool pause();
    bool completion();
    bool assignPosition(int32_t level);
    bool deassignPosition();
    bool setBoxesKinematic(bool on);
    bh::GameObject* levelObject(int32_t level) const;
    // The run is recorded from the moment the truck may drive (level 1: after its instructions).
    void startRace();
    void showBestNote(const BestRunRace::Finish& finish);

    BestRunRace race_;
    bool raceWaits_ = false;  // level 1 drives after its instruction panel
};
