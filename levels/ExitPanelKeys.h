// ExitPanelKeys: a second press of the back key closes the exit panel the first one opened.
#pragma once

#include "platform/core/Component.h"

// Sits on the exit panel. The level controller shows the panel in every frame the back key is
// held, so the close comes when the second press is let go: until then the panel stays up as
// the controller has it. The panel's STAY is its preferred button, so Return after Escape
// keeps the game running.
class ExitPanelKeys : public bh::Component {
public:
    void update() override;
    void onDisable() override;

    // Run state (private: the autopilot prints it).
    bool ShownBefore = false;  // the panel was already up before this frame
    bool Closing = false;      // a back press came while it was up; it closes on release
};
