// Mission2Play: starts the chosen mission and reacts once to its end (complete or lost).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/BestRunRace.h"
#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

class Mission2Play : public bh::Component {
public:
    // Class-wide choice of mission: the number (1 to 5) within the chain TownMissions names.
    static int32_t MissionNoToPlay;
    static bool TownMissions;  // set: town chain; clear: forest chain

    bh::GameObject* Mission1 = nullptr;  // the five mission containers of this scene
    bh::GameObject* Mission2 = nullptr;
    bh::GameObject* Mission3 = nullptr;
    bh::GameObject* Mission4 = nullptr;
    bh::GameObject* Mission5 = nullptr;
    bh::GameObject* CarControls = nullptr;      // on-screen driving controls
    bh::GameObject* MissionComplete = nullptr;  // the mission-complete panel
    bh::GameObject* LoadImage = nullptr;        // shown just before a scene load
    bh::GameObject* Accelerator = nullptr;      // shown at the start of mission 1
    bh::GameObject* Brake = nullptr;
    bh::GameObject* InfoPanel = nullptr;  // mission 1's panel with the GameBegins control
    bh::GameObject* RateUsPanel = nullptr;
    std::vector<bh::GameObject*> Vehicle;         // vehicles in garage order, each with a RigidBody
    bh::GameObject* BestNote = nullptr;           // the complete panel's line on the mission's best run
    bh::GameObject* SplitNote = nullptr;          // the HUD's split against the best, shown at its gates
    bh::GameObject* RaceGhostButton = nullptr;    // the complete panel's RACE GHOST
    bh::GameObject* WatchReplayButton = nullptr;  // the complete panel's WATCH REPLAY

    // The way on after a completion: the next mission of the chain, in this scene.
    void NextMission2Play();
    // Bound to the restart buttons, each passing itself; "TownRestart" also picks the town chain.
    void RestartMission(bh::GameObject* btn);
    // The complete panel's RACE GHOST: the mission again at once, the best beside the vehicle.
    void RaceGhost(bh::GameObject* btn);
    // The complete panel's WATCH REPLAY: the run just delivered (or the mission's best, when that
    // run cannot be played again) in the replay viewer.
    void WatchReplay();
    // Back to the mode and mission menu.
    void MainMenu();
    // Called only by name ("RateUsPop"), a second after the complete panel.
    void RateUsPop();

    void onStart() override;
    void update() override;

    // Private in the data model (registered as private; tests read them).
    bool Check = true;          // the end of this mission has not been handled yet
    int32_t VehicleNumber = 0;  // "SelectedCar", read on start

    // The key a mission's best run is kept under: "missions/<town|forest>/<n>".
    static std::string runKey(bool town, int32_t mission);

private:
    void freezeVehicle();
    // The run is recorded from the moment the clock runs (GameStart) to the last goal.
    void beginRace();
    void finishRace();

    BestRunRace race_;
    bool raced_ = false;         // this mission's run has begun
    float raceSeconds_ = 0;      // game time since it began
    int64_t earnedAtStart_ = 0;  // GameManager::Earned when the run began
};
