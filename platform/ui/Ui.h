// The UI model: canvases, layout rectangles, text, images and controls. Drawing is the
// renderer's job; this is what it draws and what the pointer hits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/ui/Message.h"
#include "platform/ui/TextAlign.h"

namespace bh {

// The reference canvas every layout is written against; the renderer scales it to the window.
constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size, y down
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// Where the canvases lie, in reference units (the 1280x720 design sits centred in the window):
// the whole window, wider or taller than the design where the window is; the part of it no
// notch, rounded corner or home bar covers, which every layout is anchored to (a background
// stretched across a canvas still reaches the window's edges); and on a touch screen the least
// size of a control's tappable box and of a text. A run without a window keeps the design's
// own 1280x720 and no least sizes, so scripted runs lay out the same everywhere.
struct UiScreen {
    Rect window{0, 0, kReferenceWidth, kReferenceHeight};
    Rect safe{0, 0, kReferenceWidth, kReferenceHeight};
    float minTap = 0;
    float minText = 0;
};
// Set by the window before each frame's events.
void setUiScreen(const UiScreen& screen);
const UiScreen& uiScreen();

// A root of UI drawing. Disabling the component hides the whole canvas and its controls.
class Canvas : public Component {
public:
    int32_t sortOrder = 0;  // higher draws on top and is hit first
};

// Where an element sits inside its parent's rectangle: `anchor` (minX, minY, maxX, maxY, each
// 0..1 of the parent) spans an area; `rect` (x, y, w, h) moves its centre by x, y and grows it
// by w, h. A centred 200x80 button is anchor (0.5,0.5,0.5,0.5), rect (0,0,200,80); a
// full-screen panel is anchor (0,0,1,1), rect (0,0,0,0).
class RectTransform : public Component {
public:
    Vec4 anchor{0.5f, 0.5f, 0.5f, 0.5f};
    Vec4 rect{0, 0, 100, 100};
};

// Where an element sits on a touch screen instead, when its design's place is too small there:
// texts on a touch screen never go below the screen's least size and controls grow to a finger's,
// so a badge sized for a 13-unit word, or a name given one line, needs a bigger box, another
// place or room for two lines. `anchor` and `rect` mean what a RectTransform's do and replace
// its own there; anywhere else the element keeps the RectTransform's layout. Needs one.
class TouchLayout : public Component {
public:
    Vec4 anchor{0.5f, 0.5f, 0.5f, 0.5f};
    Vec4 rect{0, 0, 100, 100};
};

// The anchor and rect an element is laid out by on the current screen (its TouchLayout's on a
// touch screen, else its RectTransform's); false when it has no RectTransform.
bool placementOf(const GameObject& object, Vec4& anchor, Vec4& rect);

class Text : public Component {
public:
    std::string text;
    float fontSize = 32;
    Vec4 color{1, 1, 1, 1};
    int32_t align = kAlignCentre;  // a TextAlign; scene files write its number
    bool bold = false;

    // A text made at run time: `text` becomes the message's English (what the autopilot prints)
    // and the message is kept for shown(). Writing `text` itself later leaves the message stale,
    // and then unused.
    void say(Message message);
    // What the player reads: the kept message in the current language while `text` is still
    // its English, else the catalogue's entry for `text`.
    std::string shown() const;

private:
    Message message_;
    std::string said_;
};

class Image : public Component {
public:
    Vec4 color{1, 1, 1, 1};
    // "rect", "round" (rounded corners), "circle", or an icon drawn by the renderer:
    // "icon:tick", "icon:cross", "icon:arrow-left", "icon:pedal", "icon:wheel", "icon:coin", ...
    std::string shape = "rect";
    bool raycastTarget = true;  // blocks the pointer from what lies behind it
};

// One action of a button: an operation of a component class on a target object.
struct ButtonBinding {
    ObjectId target;
    std::string targetPath;  // for messages and printing
    std::string className;
    std::string operation;
    OpArg arg;
    bool passSelf = false;  // the argument is the button's own object
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;
    // Keys that press this button while it can be reached, space-separated: "back" (Escape,
    // a controller's B), "pause" (P, Start). Scene data gives a key its meaning per screen.
    std::string shortcut;
    // A button with no place on the screen: only its shortcut keys press it, while it is active
    // and interactable on a shown canvas, and only when no button the keys can reach takes the
    // same key. The pointer and the highlight pass it by. It lets a scene answer P or Escape
    // where no visible control should, such as a freeze behind a pause control that does not.
    bool keysOnly = false;
    // Where a screen's highlight starts: on a preferred button (the safe answer of a question,
    // the level to play next), else on the biggest one; never on a HUD control (the pause
    // button beside the road), which the keys reach only when moved to.
    bool preferred = false;
    bool hudControl = false;
    // Looks, set by the UI system each frame.
    bool hovered = false;
    bool pressed = false;
    bool focused = false;  // the highlight that keys and the controller move

    bool hasShortcut(std::string_view name) const;

    // Runs every binding in order, as a completed press does.
    void click();
};

// A control that is held rather than clicked: pedals and steering arrows.
class HoldButton : public Component {
public:
    bool interactable = true;
    bool held = false;
    // The keys or a stick work what this control does (set by the vehicle it drives): it is
    // drawn lit, so that a player on keys sees the pedals answer.
    bool lit = false;
};

// The on-screen steering wheel: dragging it sideways turns it; released, it springs back.
class SteeringWheel : public Component {
public:
    bool interactable = true;
    float maxAngle = 120;  // degrees at full lock
    float value = 0;       // -1 full left .. 1 full right
    bool held = false;
};

// Layout of an element in reference coordinates (its parents' anchors applied), inside the
// screen's safe area.
Rect layoutRect(const GameObject& object);
// How much an element and its contents are shrunk to fit the screen (1 where they fit): text
// sizes and other lengths in reference units are multiplied by it.
float layoutFactor(const GameObject& object);
// The box a finger hits: the layout grown around its centre to the screen's least tappable size.
Rect tapRect(const GameObject& object);
// The canvas an element belongs to, or null.
Canvas* canvasOf(const GameObject& object);
bool isShownOnCanvas(const GameObject& object);

}  // namespace bh
