// Reads only what the tour's own scripts show: which buttons the panel has and the frozen timer.
#include "levelscenes/TourResult.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "levelscenes/persist.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Language.h"
#include "platform/ui/Message.h"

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

// The countdown ends the level as soon as it reads 0, and a finish stops it earlier, so a
// stopped clock at 0 or below means the time ran out, whatever buttons the panel still shows.
bool clockRanOut(const std::string& left) {
    int seconds = 0;
    const char* end = left.data() + left.size();
    auto [at, fault] = std::from_chars(left.data(), end, seconds);
    return !left.empty() && fault == std::errc() && at == end && seconds <= 0;
}

// The countdown's text as the line's seconds: a number, written the language's way, when it is
// one.
bh::Message& secondsLeft(bh::Message& line, const std::string& left) {
    int seconds = 0;
    const char* end = left.data() + left.size();
    auto [at, fault] = std::from_chars(left.data(), end, seconds);
    if (!left.empty() && fault == std::errc() && at == end) return line.number("seconds", seconds, 0);
    return line.verbatim("seconds", left);
}

// Whether the rig's cargo is on the truck: resting on it (directly or on other load), or above
// its bed, as it is in mid-bounce on a bumpy road. The finish counts either way, but only then
// did the crate make it.
bool crateOnTruck() {
    bh::GameObject* rigRoot = bh::services().scenes->findWithTag("persist");
    auto* rig = rigRoot ? rigRoot->getComponent<persist>() : nullptr;
    if (!rig || !rig->vehicle || !rig->bx) return true;
    // The truck's own frame: x across, y up, z along; the bed and the cab, with room to bounce.
    const bh::Vec3 local = rig->vehicle->transform().inverseTransformPoint(rig->bx->transform().position());
    if (std::abs(local.x) < 1.5f && local.y > 0.5f && local.y < 4.0f && local.z > -3.2f && local.z < 3.2f)
        return true;
    auto* truck = rig->vehicle->getComponent<bh::RigidBody>();
    auto* crate = rig->bx->getComponent<bh::RigidBody>();
    if (!truck || !crate || !bh::services().physics) return false;
    const std::vector<bh::RigidBody*> load = bh::services().physics->loadOn(*truck);
    return std::find(load.begin(), load.end(), crate) != load.end();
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
    for (bool done : {rig->l1, rig->l2, rig->l3, rig->l4, rig->l5, rig->l6, rig->l7})
        delivered += done ? 1 : 0;
    result->Title->text = BH_N_("TOUR COMPLETE");
    // The count picks the form of the rest of the line ("delivered" agrees with it in some
    // languages), though English reads the same for every count.
    result->Subtitle->say(bh::Message(BH_FP_("{delivered} of 7 levels delivered on this tour",
                                             "{delivered} of 7 levels delivered on this tour"),
                                      static_cast<unsigned long>(delivered))
                              .number("delivered", delivered, 0));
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
    if (shown(Restart) && clockRanOut(left)) {
        Title->text = BH_N_("TIME RAN OUT");
        Subtitle->text = BH_N_("Restart to try the level again");
        finishSeen_ = false;
    } else if (shown(NextLevel) && shown(Restart)) {
        // Where the crate is is judged once, as the panel comes up at the finish: later the
        // stopped truck may still shake it off.
        if (!finishSeen_) crateMadeIt_ = crateOnTruck();
        finishSeen_ = true;
        Title->text = crateMadeIt_ ? BH_N_("LEVEL DELIVERED") : BH_N_("LEVEL FINISHED");
        bh::Message line(crateMadeIt_ ? BH_F_("The crate made it with {seconds} s left on the clock")
                                      : BH_F_("The truck finished with {seconds} s left, without the crate"));
        Subtitle->say(std::move(secondsLeft(line, left)));
    } else {
        Title->text = askTitle_;
        Subtitle->text = askSubtitle_;
        finishSeen_ = false;
    }
}
