// UI model: registration, layout and button actions.
#include "platform/ui/Ui.h"

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Hooks.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Language.h"

namespace bh {

BH_REGISTER(Canvas) {
    c.field("sortOrder", &Canvas::sortOrder);
}
BH_REGISTER(RectTransform) {
    c.field("anchor", &RectTransform::anchor).field("rect", &RectTransform::rect);
}
BH_REGISTER(TouchLayout) {
    c.field("anchor", &TouchLayout::anchor).field("rect", &TouchLayout::rect);
}
// Only the plain fields are registered: message_ and said_ are left out, so a text set through its
// fields has no kept message and shown() translates `text`.
BH_REGISTER(Text) {
    c.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("align", &Text::align)
        .field("bold", &Text::bold);
}

void Text::say(Message message) {
    // said_ copies the English just put in `text`, which lets shown() notice a later write to
    // `text` by comparing the two. The English is read out first, because the message is moved
    // from at the end.
    text = message.english();
    said_ = text;
    message_ = std::move(message);
}

std::string Text::shown() const {
    if (!message_.empty() && text == said_) return message_.shown();
    return translate(text);
}
BH_REGISTER(Image) {
    c.field("color", &Image::color)
        .field("shape", &Image::shape)
        .field("raycastTarget", &Image::raycastTarget);
}
BH_REGISTER(Button) {
    c.field("interactable", &Button::interactable)
        .field("shortcut", &Button::shortcut)
        .field("keysOnly", &Button::keysOnly)
        .field("preferred", &Button::preferred)
        .field("hudControl", &Button::hudControl)
        .field("hovered", &Button::hovered, Access::Private)
        .field("pressed", &Button::pressed, Access::Private)
        .field("focused", &Button::focused, Access::Private)
        .op("click", &Button::click);
}
BH_REGISTER(HoldButton) {
    c.field("interactable", &HoldButton::interactable)
        .field("held", &HoldButton::held, Access::Private)
        .field("lit", &HoldButton::lit, Access::Private);
}
BH_REGISTER(SteeringWheel) {
    c.field("interactable", &SteeringWheel::interactable)
        .field("maxAngle", &SteeringWheel::maxAngle)
        .field("value", &SteeringWheel::value, Access::Private)
        .field("held", &SteeringWheel::held, Access::Private);
}

Canvas* canvasOf(const GameObject& object) {
    // The walk begins at the object itself, so a canvas is its own canvas, and under nested
    // canvases the nearest one wins.
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

bool isShownOnCanvas(const GameObject& object) {
    Canvas* canvas = canvasOf(object);
    return canvas && canvas->isActiveAndEnabled() && object.activeInHierarchy();
}

namespace {
// The window's one screen; the UI model is single-threaded, like the frame loop that sets it.
UiScreen& screenNow() {
    static UiScreen screen;
    return screen;
}
}  // namespace

void setUiScreen(const UiScreen& screen) {
    screenNow() = screen;
}

const UiScreen& uiScreen() {
    return screenNow();
}

// On false both outputs are left as they were. A minTap above 0 is what marks a touch screen here,
// and a disabled TouchLayout falls back to the RectTransform.
bool placementOf(const GameObject& object, Vec4& anchor, Vec4& rect) {
    auto* rt = object.getComponent<RectTransform>();
    if (!rt) return false;
    auto* touch = uiScreen().minTap > 0 ? object.getComponent<TouchLayout>() : nullptr;
    if (touch && touch->enabled()) {
        anchor = touch->anchor;
        rect = touch->rect;
    } else {
        anchor = rt->anchor;
        rect = rt->rect;
    }
    return true;
}

Rect tapRect(const GameObject& object) {
    Rect r = layoutRect(object);
    float least = uiScreen().minTap;
    // Half the missing width goes to each side: a box at x 100, 40 wide, with a least size of 60
    // becomes x 90, 60 wide. The height is then treated alike, on the already widened box.
    if (r.w < least) r = {r.x - (least - r.w) * 0.5f, r.y, least, r.h};
    if (r.h < least) r = {r.x, r.y - (least - r.h) * 0.5f, r.w, least};
    return r;
}

namespace {
struct Laid {
    Rect rect;
    float factor = 1;  // how much the element and its contents are shrunk to fit the screen
};

// Works from the root down by recursing into the parent first. A canvas starts afresh from the
// safe area with factor 1, even when it is nested under another element.
Laid laidOut(const GameObject& object) {
    const UiScreen& screen = uiScreen();
    Laid parent{screen.safe, 1};
    if (object.parent() && !object.getComponent<Canvas>()) parent = laidOut(*object.parent());
    Vec4 anchor, place;
    // An element without a RectTransform passes its parent's rectangle and factor through, so its
    // children are laid out as if it were not there.
    if (!placementOf(object, anchor, place)) return parent;
    const Rect& p = parent.rect;
    const float f = parent.factor;
    // The anchor picks an area of the parent in absolute coordinates, and only the lengths from
    // `rect` take the factor, as the parent's size is already shrunk. In a 1280x720 parent at
    // factor 1, anchor 0.5 throughout with rect (0,0,200,80) gives centre (640,360) and corner
    // (540,320).
    float ax0 = p.x + anchor.x * p.w, ay0 = p.y + anchor.y * p.h;
    float ax1 = p.x + anchor.z * p.w, ay1 = p.y + anchor.w * p.h;
    float w = (ax1 - ax0) + place.z * f, h = (ay1 - ay0) + place.w * f;
    float cx = (ax0 + ax1) * 0.5f + place.x * f, cy = (ay0 + ay1) * 0.5f + place.y * f;
    // The transform lets animation clips slide (reference units, y down) and scale UI panels.
    const Transform& t = object.transform();
    cx += t.localPosition.x * f;
    cy += t.localPosition.y * f;
    // Scale acts about the centre and is not put into the factor: children's anchors follow the
    // scaled rectangle, but their own offsets and sizes do not.
    w *= t.localScale.x;
    h *= t.localScale.y;
    Laid laid{{cx - w * 0.5f, cy - h * 0.5f, w, h}, f};
    // On a touch screen, whose interface is bigger than the fit, a card laid out for a taller
    // (or wider) screen is shrunk about its centre until it fits the safe area, its contents
    // with it; the least tappable and text sizes still hold inside it.
    if (screen.minTap > 0 && w > 0 && h > 0) {
        // The tighter side decides: a 600x900 card in a 1280x720 safe area gets min(1, 2.13, 0.8)
        // = 0.8 and becomes 480x720. The check above keeps zero sizes out of the divisions.
        float fit = std::min({1.0f, screen.safe.w / w, screen.safe.h / h});
        if (fit < 0.999f) {
            laid.rect = {cx - w * fit * 0.5f, cy - h * fit * 0.5f, w * fit, h * fit};
            // Multiplied onto the inherited factor, so shrinks add up down the tree.
            laid.factor = f * fit;
        }
    }
    return laid;
}
}  // namespace

Rect layoutRect(const GameObject& object) {
    return laidOut(object).rect;
}

float layoutFactor(const GameObject& object) {
    return laidOut(object).factor;
}

bool Button::hasShortcut(std::string_view name) const {
    std::string_view rest = shortcut;
    while (!rest.empty()) {
        size_t space = rest.find(' ');
        // Compares whole words, so "back" does not match "backward". On the last word `space` is
        // npos and substr takes all that is left.
        if (rest.substr(0, space) == name) return true;
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    return false;
}

// Does not look at `interactable`; UiSystem picks only interactable buttons before it calls this.
void Button::click() {
    // Bindings are copied: an action may load a scene or change this button's list.
    std::vector<ButtonBinding> actions = onClick;
    SceneManager& scenes = gameObject().scenes();
    ObjectId self = gameObject().id();
    for (const ButtonBinding& b : actions) {
        // Looked up just before each use, since an earlier action may have removed the target. A
        // binding that fails is logged and skipped, and the rest still run.
        GameObject* target = scenes.find(b.target);
        if (!target) {
            logError("button '" + gameObject().path() + "': target " + b.targetPath + " is gone");
            continue;
        }
        const ClassInfo* info = Registry::instance().find(b.className);
        Component* comp = info ? target->getComponent(*info) : nullptr;
        const OpInfo* op = info ? info->findOp(b.operation) : nullptr;
        if (!comp || !op) {
            logError("button '" + gameObject().path() + "': " + b.targetPath + " has no " + b.className +
                     "." + b.operation);
            continue;
        }
        OpArg arg = b.arg;
        if (b.passSelf) {
            arg.kind = ArgKind::Object;
            // Found again by id for each binding, as an earlier action may have changed the scene.
            arg.object = scenes.find(self);
        }
        Hooks::operation(*comp, *op, arg, "button action");
    }
}

}  // namespace bh
