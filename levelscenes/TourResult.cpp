// Reads only what the tour's own scripts show: which buttons the panel has and the frozen timer.
#include "levelscenes/TourResult.h"

#include "levelscenes/persist.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

// Picks the panel's texts each frame from what is on screen, in two cooperating copies. The
// panel's copy judges by the visible buttons and the countdown text. The finale's copy finds that
// panel copy through the rig, writes the tour total into its labels and raises its flag, which
// makes it skip its own choice for one update.
BH_REGISTER(TourResult) {
    c.field("Title", &TourResult::Title)
        .field("Subtitle", &TourResult::Subtitle)
        .field("NextLevel", &TourResult::NextLevel)
        .field("Restart", &TourResult::Restart)
        .field("Countdown", &TourResult::Countdown)
        .field("Finale", &TourResult::Finale)
        // After the rig's scripts (order 10 at most), so their frame's changes are seen.
        .order(20);
}

namespace {
bool shown(const bh::GameObject* o) {
    return o && o->activeSelf();
}
}  // namespace

void TourResult::onStart() {
    // Taken before the first update can overwrite the labels, since these texts are what a new run
    // gets back.
    if (Title) askTitle_ = Title->text;
    if (Subtitle) askSubtitle_ = Subtitle->text;
}

void TourResult::showTour() {
    bh::GameObject* rigRoot = bh::services().scenes->findWithTag("persist");
    auto* rig = rigRoot ? rigRoot->getComponent<persist>() : nullptr;
    if (!rig || !rig->cnvs) return;
    if (bh::GameObject* countdown = rig->cnvs->child(2)) countdown->setActive(false);
    bh::GameObject* panel = rig->cnvs->child(9);
    auto* result = panel ? panel->getComponent<TourResult>() : nullptr;
    if (!result || !result->Title || !result->Subtitle) return;
    int delivered = 0;
    // Adds up the win flags that finishLineScript sets: with l1, l2 and l5 true the subtitle
    // starts "3 of 7".
    for (bool done : {rig->l1, rig->l2, rig->l3, rig->l4, rig->l5, rig->l6, rig->l7})
        delivered += done ? 1 : 0;
    result->Title->text = "TOUR COMPLETE";
    result->Subtitle->text = std::to_string(delivered) + " of 7 levels delivered on this tour";
    result->tourShown_ = true;
}

void TourResult::update() {
    if (Finale) {
        showTour();
        return;
    }
    if (tourShown_) {
        tourShown_ = false;  // the finale's copy raises it again next frame while it is there
        return;
    }
    if (!Title || !Subtitle) return;
    const std::string left = Countdown ? Countdown->text : "";
    // Must be tested before the time-out case: a finish within the last second also leaves "0" on
    // the countdown, and only the next-level button tells the two apart.
    if (shown(NextLevel) && shown(Restart)) {
        Title->text = "LEVEL DELIVERED";
        Subtitle->text = "The crate made it with " + left + " s left on the clock";
    } else if (shown(Restart) && left == "0") {
        Title->text = "TIME RAN OUT";
        Subtitle->text = "Restart to try the level again";
    } else {
        Title->text = askTitle_;
        Subtitle->text = askSubtitle_;
    }
}
