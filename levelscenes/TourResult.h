// TourResult: the tour panel's title says how a level ended (delivered with the time left,
// finished without the crate, or the clock ran out); in the finale, the tour's own result replaces the last
// level's timer.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

namespace bh {
class GameObject;
}

class TourResult : public bh::Component {
public:
    // The rig canvas's main panel: its title and subtitle, the next-level and restart buttons
    // (shown together only after a finish) and the countdown whose text freezes at the finish.
    bh::Text* Title = nullptr;
    bh::Text* Subtitle = nullptr;
    bh::GameObject* NextLevel = nullptr;
    bh::GameObject* Restart = nullptr;
    bh::Text* Countdown = nullptr;
    // Set only on the finale scene's copy, which has no panel of its own: each frame it hides
    // the rig's countdown and has the rig's panel show the whole tour's result.
    bool Finale = false;

    void onStart() override;
    void update() override;
    // A finish is on the panel (delivered, or finished without the crate).
    bool showsFinish() const { return finishSeen_; }

private:
    void showTour();
    std::string askTitle_, askSubtitle_;
    bool tourShown_ = false;    // raised by the finale's copy for this frame  // the panel's own texts, put
                                // back before a new run
    bool finishSeen_ = false;   // the finish panel is up and the crate has been judged
    bool crateMadeIt_ = false;  // the crate rested on the truck when the panel came up
};
