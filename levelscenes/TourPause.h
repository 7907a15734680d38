// TourPause: P, a pad's Start, Escape while driving and the player stepping away freeze a tour
// level behind a pause panel; the on-screen pause control keeps its own view beside it.
#pragma once

#include "platform/core/Component.h"

class PauseMenu;
class panelScript;

// A keys-only button on the rig canvas calls Pause; the pause panel's buttons call the
// PauseMenu itself. In the level menu scenes (1 and 2) nothing runs, so nothing is frozen there.
class TourPause : public bh::Component {
public:
    PauseMenu* Menu = nullptr;     // the rig's PauseMenu: stops game time and shows the panel
    panelScript* Panel = nullptr;  // the rig's main panel

    void Pause();
    // The pause panel's RESTART: the run ends first, so the reload puts truck and crate back on
    // their marks (a load while a level runs leaves them where they are), then the panel's own
    // restart starts the level over.
    void Restart();
};
