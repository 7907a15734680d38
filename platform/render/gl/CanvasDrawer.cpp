// CanvasDrawer: button looks (normal, hover, pressed, not interactable), held pedals, the
// turning steering wheel, and backgrounds that reach the window's edges.
#include "platform/render/gl/CanvasDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/ui/Language.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSystem.h"

namespace bh {

namespace {
struct ControlState {
    bool isControl = false;
    bool interactable = true;
    bool hovered = false;
    bool pressed = false;
    bool focused = false;
    float wheelDegrees = 0;
    const GameObject* owner = nullptr;
    bool drives = false;  // a pedal, an arrow or the wheel
    bool lit = false;     // worked by the keys or a stick
};

ControlState controlOf(const GameObject& o) {
    ControlState s;
    for (const GameObject* p = &o; p && !p->getComponent<Canvas>(); p = p->parent()) {
        if (auto* b = p->getComponent<Button>()) {
            s = {true, b->interactable && b->enabled(), b->hovered, b->pressed, b->focused, 0, p};
        } else if (auto* h = p->getComponent<HoldButton>()) {
            s = {true, h->interactable && h->enabled(), false, h->held, false, 0, p, true, h->lit};
        } else if (auto* w = p->getComponent<SteeringWheel>()) {
            s = {true,  w->interactable && w->enabled(), false, w->held,
                 false, w->value * w->maxAngle,          p,     true,
                 false};
        } else {
            continue;
        }
        return s;
    }
    return s;
}

Vec4 lighten(Vec4 c, float k) {
    return {glm::mix(Vec3(c), Vec3(1.0f), k), c.a};
}
Vec4 darken(Vec4 c, float k) {
    return {Vec3(c) * (1.0f - k), c.a};
}
// Moves the colour three quarters of the way to a grey between 0.12 and 0.92, so black lifts and
// white dims, and keeps 60% of the alpha. Pure red has brightness 0.3 and grey 0.36, giving (0.52,
// 0.27, 0.27).
Vec4 greyOut(Vec4 c) {
    float l = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    Vec3 g = glm::mix(Vec3(c), Vec3(l * 0.8f + 0.12f), 0.75f);
    return {g, c.a * 0.6f};
}

// A pressed control shrinks a little towards its centre, with everything on it.
Rect shrinkAbout(const Rect& r, Vec2 centre, float k) {
    return {centre.x + (r.x - centre.x) * k, centre.y + (r.y - centre.y) * k, r.w * k, r.h * k};
}

// 30% of the shorter side, at most 22: a side of 48 gives 14.4, a side of 100 gives 22.
float cornerRadius(const Rect& r) {
    return std::min(std::min(r.w, r.h) * 0.3f, 22.0f);
}

// Children of a canvas that stretch across it are stretched across the whole window instead,
// so a menu background still covers a window wider or taller than 16:9.
Rect reachEdges(const GameObject& o, Rect r, const Rect& window) {
    const GameObject* parent = o.parent();
    Vec4 anchor, place;
    if (!parent || !parent->getComponent<Canvas>() || !placementOf(o, anchor, place)) return r;
    if (anchor.x <= 0 && anchor.z >= 1 && std::abs(place.x) < 1 && std::abs(place.z) < 1) {
        r.x = window.x;
        r.w = window.w;
    }
    if (anchor.y <= 0 && anchor.w >= 1 && std::abs(place.y) < 1 && std::abs(place.w) < 1) {
        r.y = window.y;
        r.h = window.h;
    }
    return r;
}
// Where a control's piece is drawn. Until a finger comes, the driving controls keep to a
// small, faint corner of themselves; worked by a finger, the keys or a stick they show in
// full. A pressed control sinks in a little.
Rect placed(const Rect& laid, const ControlState& cs, bool touched) {
    Rect r = laid;
    if (cs.drives && !touched) r = shrinkAbout(r, layoutRect(*cs.owner).centre(), 0.6f);
    if (cs.isControl && (cs.pressed || cs.lit) && cs.interactable)
        r = shrinkAbout(r, layoutRect(*cs.owner).centre(), 0.95f);
    return r;
}
}  // namespace

namespace {
// Folds bytes in one at a time by xor and multiply, so the order of the add calls matters as well
// as the values.
struct Fingerprint {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        // Hashes the raw bytes of the value, so it suits plain values without padding. Types that
        // hold pointers to their contents need an overload like the one for strings.
        bytes(&v, sizeof v);
    }
    // The length goes in first, so "ab" then "c" differs from "a" then "bc".
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
};
}  // namespace

Rect CanvasDrawer::carriedTextBox(const Rect& laid, const Rect& drawn, int align) {
    Rect box = textBox(laid, align);
    const Vec2 moved = drawn.centre() - laid.centre();
    box.x += moved.x;
    box.y += moved.y;
    return box;
}

Rect CanvasDrawer::textBoxOf(const GameObject& o, const Rect& window) const {
    const Rect laid = reachEdges(o, layoutRect(o), window);
    const auto* text = o.getComponent<Text>();
    return carriedTextBox(laid, placed(laid, controlOf(o), touched_), text ? text->align : kAlignCentre);
}

uint64_t CanvasDrawer::signature(UiSystem& system, const CanvasPlacement& placement) {
    const Rect window = placement.windowInReference();
    // Texts are set inside their boxes (TextFit), save one: a box lower than a line at the
    // screen's least size holds that line, centred, standing over both edges. A line stands
    // under 1.25 times its size, a pixel or two more when small.
    const int least = fitRequest(Rect{}, 0, placement.scale, placement.minTextPixels, false).leastPixels;
    const float leastLine = (1.25f * static_cast<float>(least) + 2) / std::max(placement.scale, 1e-3f);
    system.collectDrawList(list_);
    std::swap(drawn_, lastDrawn_);
    drawn_.clear();
    Fingerprint whole;
    whole.add(touched_);

    for (GameObject* o : list_) {
        Fingerprint f;
        f.add(o);
        Rect r = layoutRect(*o);
        f.add(r);
        if (Vec4 anchor, place; placementOf(*o, anchor, place)) f.add(anchor), f.add(place);
        if (auto* i = o->getComponent<Image>()) f.add(i->enabled()), f.add(i->color), f.add(i->shape);
        if (auto* t = o->getComponent<Text>())
            f.add(t->enabled()), f.add(t->text), f.add(languageSerial()), f.add(t->fontSize), f.add(t->color),
                f.add(t->align), f.add(t->bold);
        if (auto* b = o->getComponent<Button>())
            f.add(b->interactable), f.add(b->enabled()), f.add(b->hovered), f.add(b->pressed),
                f.add(b->focused);
        if (auto* h = o->getComponent<HoldButton>())
            f.add(h->interactable), f.add(h->enabled()), f.add(h->held), f.add(h->lit);
        if (auto* w = o->getComponent<SteeringWheel>())
            f.add(w->interactable), f.add(w->enabled()), f.add(w->held), f.add(w->value), f.add(w->maxAngle);
        // Each piece is drawn in its control's state (small and faint before the first touch,
        // sunk in and darkened while pressed, lit, turned), so that state is part of the piece's
        // own print: otherwise the first touch or a press changes only the whole canvas's print
        // and the partial redraw covers none of the pieces that now look different.
        const ControlState cs = controlOf(*o);
        f.add(cs.drives && !touched_), f.add(cs.interactable), f.add(cs.hovered), f.add(cs.pressed),
            f.add(cs.focused), f.add(cs.lit), f.add(cs.wheelDegrees);
        whole.add(f.h);
        // Shadows hang up to 12 units below a control and focus rings stand 9 off its edge, and
        // a text's drop shadow falls within that.
        Rect area = reachEdges(*o, r, window);
        float side = 16, below = 16;
        if (o->getComponent<Text>()) {
            // A control drawn small carries its label's box along, out past the label's own.
            below += std::max(0.0f, leastLine - area.h) * 0.5f;
            const Rect t = textBoxOf(*o, window);
            const float x1 = std::max(area.x + area.w, t.x + t.w), y1 = std::max(area.y + area.h, t.y + t.h);
            area.x = std::min(area.x, t.x), area.y = std::min(area.y, t.y);
            area.w = x1 - area.x, area.h = y1 - area.y;
        }
        drawn_.push_back({o, f.h, {area.x - side, area.y - below, area.w + 2 * side, area.h + 2 * below}});
    }
    return whole.h;
}

bool CanvasDrawer::changedArea(Rect& area) const {
    if (drawn_.size() != lastDrawn_.size()) return false;
    // The bounds start inside out, so the first rectangle sets them. If nothing changed they stay
    // that way, and the result is an empty area with true.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto grow = [&](const Rect& r) {
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
    };
    for (size_t i = 0; i < drawn_.size(); ++i) {
        if (drawn_[i].object != lastDrawn_[i].object) return false;
        if (drawn_[i].print == lastDrawn_[i].print) continue;
        // Both places count: a moved object must be wiped where it was and drawn where it is.
        grow(drawn_[i].area);
        grow(lastDrawn_[i].area);
    }
    area = x1 < x0 ? Rect{0, 0, 0, 0} : Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

void CanvasDrawer::draw(UiSystem& system, UiRenderer& ui) {
    system.collectDrawList(list_);
    Rect window = ui.placement().windowInReference();
    for (GameObject* o : list_) {
        auto* image = o->getComponent<Image>();
        auto* text = o->getComponent<Text>();
        if ((!image || !image->enabled()) && (!text || !text->enabled())) continue;
        const Rect laid = reachEdges(*o, layoutRect(*o), window);
        ControlState cs = controlOf(*o);
        const Rect r = placed(laid, cs, touched_);
        bool self = cs.owner == o;
        const bool worked = cs.pressed || cs.lit;
        const float faint = cs.drives && !touched_ && !worked ? 0.35f : 1.0f;

        if (image && image->enabled() && image->color.a > 0.001f) {
            Vec4 c = image->color;
            if (cs.isControl) {
                if (!cs.interactable)
                    c = greyOut(c);
                else if (cs.pressed)
                    c = darken(c, 0.18f);
                else if (cs.lit)
                    c = Vec4(Vec3(lighten(c, 0.3f)), std::max(c.a, 0.95f));
                else if (cs.hovered || cs.focused)
                    c = lighten(c, 0.12f);
            }
            c.a *= faint;
            const std::string& shape = image->shape;
            if (shape.rfind("icon:", 0) == 0) {
                ui.icon(r, std::string_view(shape).substr(5), c, self ? cs.wheelDegrees : 0);
            } else if (shape == "circle") {
                if (self && cs.interactable && c.a > 0.5f) {
                    Rect s{r.x, r.y + 3, r.w, r.h};
                    ui.shadow(s, Vec4(0, 0, 0, 0.28f * c.a), std::min(r.w, r.h) * 0.5f, 6);
                }
                ui.circle(r, c);
            } else {
                float radius = shape == "round" ? cornerRadius(r) : 0;
                if (self && c.a > 0.5f) {
                    // Buttons stand off the screen: a soft shadow and a light top edge.
                    Rect s{r.x, r.y + (cs.pressed ? 1.5f : 4.0f), r.w, r.h};
                    if (cs.interactable) ui.shadow(s, Vec4(0, 0, 0, 0.3f * c.a), radius, cs.pressed ? 4 : 8);
                    ui.gradient(r, lighten(c, 0.1f), darken(c, 0.1f), radius);
                } else {
                    ui.fill(r, c, radius);
                }
            }
        }
        if (self && cs.focused) {
            // The key and controller highlight: a bright ring standing off the button's edge.
            const float gap = 5;
            Rect ring{r.x - gap, r.y - gap, r.w + 2 * gap, r.h + 2 * gap};
            float radius = image && image->shape == "round"    ? cornerRadius(r) + gap
                           : image && image->shape == "circle" ? std::min(ring.w, ring.h) * 0.5f
                                                               : gap;
            ui.outline(ring, Vec4(1.0f, 0.86f, 0.2f, 1.0f), 4, radius);
        }
        if (text && text->enabled() && !text->text.empty()) {
            Vec4 c = text->color;
            if (cs.isControl && !cs.interactable) c.a *= 0.55f;
            c.a *= faint;
            ui.text(carriedTextBox(laid, r, text->align), text->shown(), text->fontSize * layoutFactor(*o), c,
                    text->align, text->bold);
        }
    }
}

}  // namespace bh
