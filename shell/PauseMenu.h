// PauseMenu: stops game time behind the pause panel, and asks before a run is left.
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// The panel's buttons and the HUD call the operations; what Restart and Main menu do besides
// is the scene's own run logic, bound to the same buttons after Resume (delayed loads need
// game time running).
class PauseMenu : public bh::Component {
public:
    bh::GameObject* PausePanel = nullptr;    // Resume, Restart, Options, Main menu
    bh::GameObject* ConfirmPanel = nullptr;  // "leave this run?" with Stay and Leave

    // Freezes game time (physics, clocks, delayed calls, animations) and shows PausePanel.
    // Pausing twice keeps the first time scale.
    void Pause();
    // Hides both panels and gives game time back as it was.
    void Resume();
    // Pauses and asks whether to leave; from the pause panel, Stay goes back to it.
    void AskLeave();
    void Stay();

    void onDestroy() override;

    // Run state (registered as private: scene files cannot set it, the autopilot prints it).
    bool Paused = false;
    bool AskedFromPanel = false;
    float ScaleBefore = 1;
};
