// UiSystem: pointer routing over the canvases, topmost first.
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace bh {

namespace {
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

bool catchesPointer(GameObject& o) {
    if (controlOf(o)) return true;
    auto* img = o.getComponent<Image>();
    return img && img->isActiveAndEnabled() && img->raycastTarget;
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
    for (auto it = hitList_.rbegin(); it != hitList_.rend(); ++it) {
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

void UiSystem::process(const Input& input) {
    Vec2 p = input.pointerPosition();
    Component* pressedComp = nullptr;
    if (GameObject* o = scenes_.find(pressedObject_))
        for (const auto& c : o->components())
            if (c->id().serial == pressedSerial_) pressedComp = c.get();

    if (input.pointerPressed()) {
        Component* hit = hitTest(p);
        pressedComp = hit;
        pressedObject_ = hit ? hit->gameObject().id() : ObjectId{};
        pressedSerial_ = hit ? hit->id().serial : 0;
        if (auto* b = dynamic_cast<Button*>(hit)) b->pressed = true;
        if (auto* h = dynamic_cast<HoldButton*>(hit)) h->held = true;
        if (auto* w = dynamic_cast<SteeringWheel*>(hit)) {
            w->held = true;
            wheelGrabX_ = p.x;
        }
    } else if (input.pointerHeld() && pressedComp) {
        if (auto* w = dynamic_cast<SteeringWheel*>(pressedComp)) {
            Rect r = layoutRect(w->gameObject());
            float half = std::max(1.0f, r.w * 0.5f);
            w->value = std::clamp((p.x - wheelGrabX_) / half, -1.0f, 1.0f);
        }
    } else if (input.pointerReleased() && pressedComp) {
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
    // Hover looks follow the pointer (mouse only; harmless for touch); a still pointer keeps them.
    if (p == lastPointer_ && !input.pointerPressed() && !input.pointerReleased()) return;
    lastPointer_ = p;
    auto* hovered = dynamic_cast<Button*>(hitTest(p));
    if (hovered != lastHovered_) {
        if (auto* old = dynamic_cast<Button*>(scenes_.find(lastHoveredId_))) old->hovered = false;
        if (hovered) hovered->hovered = true;
        lastHovered_ = hovered;
        lastHoveredId_ = hovered ? hovered->id() : ComponentId{};
    }
}

}  // namespace bh
