// UiSystem: pointer routing over the canvases, topmost first, and the key highlight.
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace bh {

namespace {
// A stick pushed past this far moves the highlight once; it must come back inside the
// smaller value before it moves it again.
constexpr float kStickPush = 0.6f;
constexpr float kStickRest = 0.3f;

Component* controlOf(GameObject& o) {
    if (auto* b = o.getComponent<Button>()) return b;
    if (auto* h = o.getComponent<HoldButton>()) return h;
    if (auto* w = o.getComponent<SteeringWheel>()) return w;
    return nullptr;
}

bool interactable(Component* c) {
    if (auto* b = dynamic_cast<Button*>(c)) return b->interactable && b->isActiveAndEnabled();
    if (auto* h = dynamic_cast<HoldButton*>(c)) return h->interactable && h->isActiveAndEnabled();
    if (auto* w = dynamic_cast<SteeringWheel*>(c)) return w->interactable && w->isActiveAndEnabled();
    return false;
}

bool keysOnly(const GameObject& o) {
    auto* b = o.getComponent<Button>();
    return b && b->keysOnly;
}

bool catchesPointer(GameObject& o) {
    if (keysOnly(o)) return false;
    if (controlOf(o)) return true;
    auto* img = o.getComponent<Image>();
    return img && img->isActiveAndEnabled() && img->raycastTarget;
}

float area(const Button* b) {
    Rect r = layoutRect(b->gameObject());
    return r.w * r.h;
}

// The nearest button in direction `dir` (one of the four axis directions) from `from`: the gap
// between the edges along the direction counts, a gap across it (the two do not overlap side
// by side) twice as much, so a move stays in its row or column when it can.
Button* nearestToward(const std::vector<Button*>& among, const Button* from, Vec2 dir) {
    Rect cur = layoutRect(from->gameObject());
    Vec2 c = cur.centre();
    bool vertical = dir.y != 0;
    float sign = vertical ? dir.y : dir.x;
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : among) {
        if (b == from) continue;
        Rect r = layoutRect(b->gameObject());
        Vec2 rc = r.centre();
        float centreAlong = vertical ? (rc.y - c.y) * sign : (rc.x - c.x) * sign;
        if (centreAlong < 1.0f) continue;
        float gap = vertical ? (sign > 0 ? r.y - (cur.y + cur.h) : cur.y - (r.y + r.h))
                             : (sign > 0 ? r.x - (cur.x + cur.w) : cur.x - (r.x + r.w));
        float lo = vertical ? r.x : r.y, hi = vertical ? r.x + r.w : r.y + r.h;
        float curLo = vertical ? cur.x : cur.y, curHi = vertical ? cur.x + cur.w : cur.y + cur.h;
        float acrossGap = std::max(0.0f, std::max(lo - curHi, curLo - hi));
        float acrossCentres = std::abs(vertical ? rc.x - c.x : rc.y - c.y);
        float score = std::max(gap, 0.0f) + 2.0f * acrossGap + 0.01f * acrossCentres;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    return best;
}

// Reading order: rows top to bottom (buttons whose centres are within a few units share a
// row), left to right within a row.
void sortReadingOrder(std::vector<Button*>& list) {
    std::stable_sort(list.begin(), list.end(), [](Button* a, Button* b) {
        Vec2 pa = layoutRect(a->gameObject()).centre(), pb = layoutRect(b->gameObject()).centre();
        if (std::abs(pa.y - pb.y) > 8.0f) return pa.y < pb.y;
        return pa.x < pb.x;
    });
}
}  // namespace

void UiSystem::collectDrawList(std::vector<GameObject*>& out) {
    out.clear();
    canvases_.clear();
    scenes_.forEachObject([&](GameObject& o) {
        if (auto* c = o.getComponent<Canvas>()) canvases_.push_back(c);
    });
    auto& canvases = canvases_;
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : canvases) {
        if (!c->isActiveAndEnabled()) continue;
        // Nested canvases draw with their own canvas, not twice.
        if (c->gameObject().parent() && canvasOf(*c->gameObject().parent())) continue;
        auto visit = [&](GameObject& o, auto& self) -> void {
            if (!o.activeInHierarchy()) return;
            out.push_back(&o);
            for (GameObject* ch : o.children()) self(*ch, self);
        };
        visit(c->gameObject(), visit);
    }
}

Component* UiSystem::hitTest(Vec2 point) {
    collectDrawList(hitList_);
    return hitTestIn(hitList_, point);
}

Component* UiSystem::hitTestIn(const std::vector<GameObject*>& drawList, Vec2 point) {
    if (Component* c = exactHit(drawList, point)) return c;
    if (uiScreen().minTap <= 0) return nullptr;
    // Next to a control smaller than a finger: the topmost control whose tappable box holds the
    // point and which is itself reachable where it is drawn (not under another panel).
    for (auto it = drawList.rbegin(); it != drawList.rend(); ++it) {
        GameObject& o = **it;
        Component* c = keysOnly(o) ? nullptr : controlOf(o);
        if (!c || !interactable(c) || !tapRect(o).contains(point)) continue;
        Rect drawn = layoutRect(o);
        if (drawn.contains(point)) continue;  // under something else, which has answered
        if (drawn.w > 0 && drawn.h > 0 && exactHit(drawList, drawn.centre()) == c) return c;
    }
    return nullptr;
}

Component* UiSystem::exactHit(const std::vector<GameObject*>& drawList, Vec2 point) {
    for (auto it = drawList.rbegin(); it != drawList.rend(); ++it) {
        GameObject& o = **it;
        if (!catchesPointer(o) || !layoutRect(o).contains(point)) continue;
        // The topmost thing under the pointer decides; a passive image hides what is behind it,
        // unless it belongs to a control (an icon on a button).
        for (GameObject* p = &o; p; p = p->parent())
            if (Component* c = controlOf(*p)) return interactable(c) ? c : nullptr;
        return nullptr;
    }
    return nullptr;
}

void UiSystem::reachableButtons(std::vector<Button*>& out) {
    out.clear();
    collectDrawList(hitList_);
    for (GameObject* o : hitList_) {
        auto* b = o->getComponent<Button>();
        if (!b || b->keysOnly || !interactable(b)) continue;
        Rect r = layoutRect(*o);
        if (r.w <= 0 || r.h <= 0) continue;
        // A list slid off the screen (to come in later) is not there for the keys either.
        Canvas* canvas = canvasOf(*o);
        if (!canvas || !layoutRect(canvas->gameObject()).contains(r.centre())) continue;
        if (hitTestIn(hitList_, r.centre()) == b) out.push_back(b);
    }
}

void UiSystem::reachableControls(std::vector<GameObject*>& out) {
    out.clear();
    collectDrawList(hitList_);
    for (GameObject* o : hitList_) {
        Component* c = keysOnly(*o) ? nullptr : controlOf(*o);
        if (!c || !interactable(c)) continue;
        Rect r = layoutRect(*o);
        if (r.w > 0 && r.h > 0 && exactHit(hitList_, r.centre()) == c) out.push_back(o);
    }
}

Button* UiSystem::shortcutTaker(std::string_view name) {
    for (auto it = reachable_.rbegin(); it != reachable_.rend(); ++it)
        if ((*it)->hasShortcut(name)) return *it;
    // hitList_ is the draw list reachableButtons() has just gathered.
    for (auto it = hitList_.rbegin(); it != hitList_.rend(); ++it) {
        auto* b = (*it)->getComponent<Button>();
        if (b && b->keysOnly && interactable(b) && b->hasShortcut(name)) return b;
    }
    return nullptr;
}

bool UiSystem::pressShortcut(std::string_view name) {
    reachableButtons(reachable_);
    Button* b = shortcutTaker(name);
    if (b) b->click();
    return b != nullptr;
}

Button* UiSystem::focused() {
    return dynamic_cast<Button*>(scenes_.find(focusId_));
}

void UiSystem::setFocus(Button* b) {
    Button* old = focused();
    if (old == b) return;
    if (old) old->focused = false;
    if (b) b->focused = true;
    focusId_ = b ? b->id() : ComponentId{};
}

Component* UiSystem::pressedControl() {
    if (GameObject* o = scenes_.find(pressedObject_))
        for (const auto& c : o->components())
            if (c->id().serial == pressedSerial_) return c.get();
    return nullptr;
}

void UiSystem::pointerEvent(const PointerEvent& e) {
    Vec2 p = e.position;
    Component* pressedComp = pressedControl();
    if (e.edge && e.down) {
        Component* hit = hitTest(p);
        pressedObject_ = hit ? hit->gameObject().id() : ObjectId{};
        pressedSerial_ = hit ? hit->id().serial : 0;
        if (auto* b = dynamic_cast<Button*>(hit)) b->pressed = true;
        if (auto* h = dynamic_cast<HoldButton*>(hit)) h->held = true;
        if (auto* w = dynamic_cast<SteeringWheel*>(hit)) {
            w->held = true;
            wheelGrabX_ = p.x;
        }
    } else if (e.down && pressedComp) {
        if (auto* w = dynamic_cast<SteeringWheel*>(pressedComp)) {
            Rect r = layoutRect(w->gameObject());
            float half = std::max(1.0f, r.w * 0.5f);
            w->value = std::clamp((p.x - wheelGrabX_) / half, -1.0f, 1.0f);
        }
    } else if (e.edge && !e.down && pressedComp) {
        if (auto* b = dynamic_cast<Button*>(pressedComp)) {
            b->pressed = false;
            // A press counts when it is released over the same, still interactable button.
            if (hitTest(p) == b) b->click();
        }
        if (auto* h = dynamic_cast<HoldButton*>(pressedComp)) h->held = false;
        if (auto* w = dynamic_cast<SteeringWheel*>(pressedComp)) {
            w->held = false;
            w->value = 0;
        }
        pressedObject_ = {};
        pressedSerial_ = 0;
    }
}

void UiSystem::hover(Vec2 p, bool moved) {
    // Hover looks follow the pointer (mouse only; harmless for touch); a still pointer keeps them.
    if (p == lastPointer_ && !moved) return;
    bool wandered = lastPointer_.x >= 0 && p != lastPointer_;
    lastPointer_ = p;
    auto* hovered = dynamic_cast<Button*>(hitTest(p));
    auto* old = dynamic_cast<Button*>(scenes_.find(lastHoveredId_));
    if (hovered != old) {
        if (old) old->hovered = false;
        if (hovered) hovered->hovered = true;
        lastHoveredId_ = hovered ? hovered->id() : ComponentId{};
    }
    // The highlight follows a pointer that moves onto a button; keys take it from there.
    // Over empty space it stays where it is, so a pointer nudged by accident loses nothing.
    if (wandered && hovered) setFocus(hovered);
}

void UiSystem::process(const Input& input) {
    keyClicks_ = 0;
    const auto& events = input.pointerEvents();
    for (const PointerEvent& e : events) pointerEvent(e);
    hover(input.pointerPosition(), !events.empty());
    keys(input);
}

void UiSystem::keys(const Input& input) {
    bool wasDriving = driving_;
    driving_ = drivingClaim_;
    drivingClaim_ = false;
    // The stick counts only when it is pushed or let go: a stick held while driving must not
    // cost a look over every button each frame.
    auto stickNow = [](float v, int held) {
        return v > kStickPush ? 1 : v < -kStickPush ? -1 : std::abs(v) < kStickRest ? 0 : held;
    };
    bool stickMoved = stickNow(input.analogAxis("Horizontal"), stickX_) != stickX_ ||
                      stickNow(-input.analogAxis("Vertical"), stickY_) != stickY_;
    bool anyKey = input.keyPressed(Key::Back) || input.keyPressed(Key::Pause) ||
                  input.keyPressed(Key::Left) || input.keyPressed(Key::Right) || input.keyPressed(Key::Up) ||
                  input.keyPressed(Key::Down) || input.keyPressed(Key::Next) ||
                  input.keyPressed(Key::Previous) || input.keyPressed(Key::Submit) || stickMoved;
    // Nothing to look at when no key came and no highlight is up.
    if (!anyKey && !keyMode_ && focusId_ == ComponentId{}) return;
    // Any key counts, Escape and P too: the screen they open shows its highlight.
    bool firstKey = anyKey && !keyMode_;
    if (anyKey) keyMode_ = true;

    reachableButtons(reachable_);
    // A panel over the road (a mission's intro, a question) is worked by keys even while the
    // vehicle beneath still takes input: only HUD controls around the road mean driving.
    if (driving_ &&
        std::any_of(reachable_.begin(), reachable_.end(), [](Button* b) { return !b->hudControl; }))
        driving_ = false;
    Button* current = focused();
    if (current && std::find(reachable_.begin(), reachable_.end(), current) == reachable_.end()) {
        setFocus(nullptr);
        current = nullptr;
    }
    // Taking the wheel puts the highlight away: a stray Return must not press a HUD button.
    if (driving_ && !wasDriving && keyMode_) {
        setFocus(nullptr);
        current = nullptr;
    }

    auto press = [&](Button* b) {
        ++keyClicks_;
        // Whoever works the game by keys or a pad gets a highlight on the screen that follows.
        keyMode_ = true;
        b->click();
    };
    // Shortcuts first: the topmost reachable button that takes the key.
    auto shortcut = [&](Key key, const char* name) {
        if (!input.keyPressed(key)) return;
        if (Button* b = shortcutTaker(name)) press(b);
    };
    shortcut(Key::Back, "back");
    shortcut(Key::Pause, "pause");
    // A shortcut may have changed the screen: look again.
    if (keyClicks_ > 0) {
        reachableButtons(reachable_);
        current = focused();
        if (current && std::find(reachable_.begin(), reachable_.end(), current) == reachable_.end())
            current = nullptr;
    }
    // Buttons that were not there last frame: a panel came up.
    std::vector<Button*> appeared;
    for (Button* b : reachable_)
        if (std::find(lastReachable_.begin(), lastReachable_.end(), b->id()) == lastReachable_.end())
            appeared.push_back(b);
    lastReachable_.clear();
    for (Button* b : reachable_) lastReachable_.push_back(b->id());
    if (reachable_.empty()) {
        setFocus(nullptr);
        return;
    }

    // The default highlight: a preferred button, else the biggest, which is the one a screen is
    // about (PLAY, START); HUD controls only when nothing else is there to press by keys.
    auto defaultAmong = [](const std::vector<Button*>& among) -> Button* {
        Button* best = nullptr;
        for (Button* b : among) {
            if (b->hudControl) continue;
            if (!best || (b->preferred && !best->preferred) ||
                (b->preferred == best->preferred && area(b) > area(best)))
                best = b;
        }
        return best;
    };
    auto defaultButton = [&] {
        Button* b = defaultAmong(reachable_);
        return b ? b : reachable_.front();
    };
    // Once keys work the menus, a panel that comes up takes the highlight, even while a button
    // outside it (the HUD's pause) could still be reached.
    if (keyMode_ && !firstKey && !driving_ && !appeared.empty())
        if (Button* b = defaultAmong(appeared); b && b != current) {
            setFocus(b);
            current = b;
        }

    Vec2 dir(0, 0);
    if (!driving_) {
        if (input.keyPressed(Key::Left)) dir = {-1, 0};
        if (input.keyPressed(Key::Right)) dir = {1, 0};
        if (input.keyPressed(Key::Up)) dir = {0, -1};
        if (input.keyPressed(Key::Down)) dir = {0, 1};
    }
    // The stick moves the highlight once per push, as the D-pad does.
    auto stick = [&](float v, int& held) {
        int now = stickNow(v, held);
        int moved = now != held ? now : 0;
        held = now;
        return moved;
    };
    int sx = stick(input.analogAxis("Horizontal"), stickX_);
    int sy = stick(-input.analogAxis("Vertical"), stickY_);
    if (!driving_ && sx != 0) dir = {static_cast<float>(sx), 0};
    if (!driving_ && sy != 0) dir = {0, static_cast<float>(sy)};
    int step = input.keyPresses(Key::Next) - input.keyPresses(Key::Previous);
    bool submit = input.keyPressed(Key::Submit);

    if ((dir != Vec2(0, 0) || step != 0 || submit) && !current && (firstKey || driving_)) {
        // The first key shows where the highlight is; it does not press or move yet.
        setFocus(defaultButton());
        return;
    }
    if (!current && keyMode_ && !driving_) {
        // A new screen came up once the player has used a key: it shows its highlight at once,
        // so Return presses what is lit. A screen of HUD controls alone (driving) shows none.
        if (Button* b = defaultAmong(reachable_)) setFocus(b);
        return;
    }
    if (!current) return;
    if (dir != Vec2(0, 0)) {
        if (Button* next = nearestToward(reachable_, current, dir)) setFocus(next);
    } else if (step != 0) {
        std::vector<Button*> order = reachable_;
        sortReadingOrder(order);
        auto at = std::find(order.begin(), order.end(), current) - order.begin();
        auto n = static_cast<long>(order.size());
        setFocus(order[static_cast<size_t>(((at + step) % n + n) % n)]);
    } else if (submit) {
        press(current);
    }
}

}  // namespace bh
