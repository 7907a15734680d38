// TourPanelLayout: a clean panel at every level, and NEXT first after a delivery.
#include "levelscenes/TourPanelLayout.h"

#include "levelscenes/TourResult.h"
#include "levelscenes/boxDetectionScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/Language.h"
#include "platform/ui/Ui.h"

// Switches the panel between its own button layout and one led by the next-level button. onStart
// records the original look, onSceneLoaded only raises a flag, and update does the rest: it clears
// leftovers of the last level once per load, then passes the state of Result to lead() every
// frame. The recorded values are the only way back, so they must be taken before lead() first
// changes anything.
BH_REGISTER(TourPanelLayout) {
    c.field("Result", &TourPanelLayout::Result)
        .field("Watch", &TourPanelLayout::Watch)
        .field("StartLabel", &TourPanelLayout::StartLabel)
        .field("Countdown", &TourPanelLayout::Countdown)
        .field("NextLevel", &TourPanelLayout::NextLevel)
        .field("Restart", &TourPanelLayout::Restart)
        // After the panel's words (order 20), which judge the finish.
        .order(30);
}

namespace {
// The two layouts of the panel's buttons, in the panel's reference units.
constexpr bh::Vec4 kCentre{0.5f, 0.5f, 0.5f, 0.5f};
constexpr bh::Vec4 kFill{0, 0, 1, 1};
constexpr bh::Vec4 kLeftMiddle{0, 0.5f, 0, 0.5f};
constexpr bh::Vec4 kLeadRect{0, -24, 390, 92};
constexpr bh::Vec4 kLeadIconRect{44, 0, 40, 40};
constexpr bh::Vec4 kLeadCaptionRect{28, 0, -56, 0};
constexpr bh::Vec4 kSecondRect{0, 70, 300, 60};
constexpr float kLeadCaptionSize = 38, kSecondLabelSize = 28;
constexpr bh::Vec4 kWhite{1, 1, 1, 1};

template <class T>
T* part(bh::GameObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}
bh::GameObject* childOf(bh::GameObject* o, int i) {
    return o ? o->child(i) : nullptr;
}
}  // namespace

// An object without a RectTransform yields the default Place; put() skips such an object too, so
// those defaults are never written to it.
TourPanelLayout::Place TourPanelLayout::placeOf(bh::GameObject* o) {
    Place p;
    if (auto* rt = part<bh::RectTransform>(o)) p = {rt->anchor, rt->rect};
    return p;
}

void TourPanelLayout::put(bh::GameObject* o, const Place& p) {
    if (auto* rt = part<bh::RectTransform>(o)) {
        rt->anchor = p.anchor;
        rt->rect = p.rect;
    }
}

void TourPanelLayout::onStart() {
    if (auto* t = part<bh::Text>(StartLabel)) startText_ = t->text;
    next_ = placeOf(NextLevel);
    nextIcon_ = placeOf(childOf(NextLevel, 0));
    nextCaption_ = placeOf(childOf(NextLevel, 1));
    restart_ = placeOf(Restart);
    // Shape, text, size and colour are kept apart from the Place values because lead() overwrites
    // them as well.
    if (auto* img = part<bh::Image>(NextLevel)) nextShape_ = img->shape;
    if (auto* t = part<bh::Text>(childOf(NextLevel, 1))) {
        nextCaptionText_ = t->text;
        nextCaptionSize_ = t->fontSize;
        nextCaptionColor_ = t->color;
    }
    if (auto* t = part<bh::Text>(childOf(Restart, 0))) restartLabelSize_ = t->fontSize;
}

// Only notes the load; the labels are touched in the next update(), which can then check whether a
// run is still going on.
void TourPanelLayout::onSceneLoaded(int sceneIndex) {
    // The level menus (1 and 2) hold no level; the rig is passive there.
    if (sceneIndex != 1 && sceneIndex != 2) fresh_ = true;
}

void TourPanelLayout::update() {
    if (fresh_) {
        // Cleared even when the running level below skips the reset, so the reset cannot come
        // late, after that run has ended.
        fresh_ = false;
        // A load in the middle of a run (the ground rule's) is no new level: the run goes on.
        if (!Watch || !Watch->sg) {
            // An empty startText_ means no label text was recorded in onStart, and the label then
            // keeps what it shows.
            if (auto* t = part<bh::Text>(StartLabel); t && !startText_.empty()) t->text = startText_;
            if (Countdown) Countdown->setActive(false);
        }
    }
    lead(Result && Result->showsFinish());
}

void TourPanelLayout::lead(bool withNext) {
    // Written every frame, ahead of the early return, so the highlight preference holds even if
    // something else changes it while the layout stays the same.
    if (auto* b = part<bh::Button>(NextLevel)) b->preferred = withNext;
    // Places and texts are written only when the state flips; leading_ starts false, so a panel
    // that has shown no finish is left untouched.
    if (withNext == leading_) return;
    leading_ = withNext;
    bh::GameObject* icon = childOf(NextLevel, 0);
    bh::GameObject* caption = childOf(NextLevel, 1);
    put(NextLevel, withNext ? Place{kCentre, kLeadRect} : next_);
    put(icon, withNext ? Place{kLeftMiddle, kLeadIconRect} : nextIcon_);
    put(caption, withNext ? Place{kFill, kLeadCaptionRect} : nextCaption_);
    put(Restart, withNext ? Place{kCentre, kSecondRect} : restart_);
    if (auto* img = part<bh::Image>(NextLevel)) img->shape = withNext ? "round" : nextShape_;
    if (auto* t = part<bh::Text>(caption)) {
        t->text = withNext ? BH_N_("NEXT LEVEL") : nextCaptionText_;
        t->fontSize = withNext ? kLeadCaptionSize : nextCaptionSize_;
        t->color = withNext ? kWhite : nextCaptionColor_;
    }
    if (auto* t = part<bh::Text>(childOf(Restart, 0)))
        t->fontSize = withNext ? kSecondLabelSize : restartLabelSize_;
}
