// CanvasDrawer: draws the scene's UI canvases (images, text and the looks of controls).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Ui.h"

namespace bh {

class GameObject;
struct CanvasPlacement;
class UiRenderer;
class UiSystem;

class CanvasDrawer {
public:
    // Whether a finger has touched the screen in this run: until then the on-screen driving
    // controls (pedals, arrows, wheel) are drawn small and faint, lit only while the keys work
    // them, since on a desktop they would cover a quarter of the road.
    void setTouched(bool touched) { touched_ = touched; }

    // Draws every shown canvas, back to front, through `ui` (which must be between begin/end).
    void draw(UiSystem& system, UiRenderer& ui);
    // A fingerprint of everything draw() would draw on a canvas placed as `placement`: equal
    // fingerprints draw equal pictures.
    uint64_t signature(UiSystem& system, const CanvasPlacement& placement);
    // The part of the reference canvas that can look different between the last two
    // signatures: what changed objects covered before and cover now, with room for their soft
    // shadows and focus rings, and for a text's one line at the least size in a box lower than
    // that line. False when the same objects were not drawn in the same order both times (then
    // anything may have changed).
    bool changedArea(Rect& area) const;

    // The box a text is set in on a control drawn at `drawn` instead of where it was laid out
    // (smaller before the first touch, pressed in): the laid box, carried along with the
    // control. Its words are fitted in the box the layouts were made and checked for, so a
    // control drawn small never cuts a label that fits it; the text keeps the screen's least
    // legible size and may stand a little over the small control's edges.
    static Rect carriedTextBox(const Rect& laid, const Rect& drawn, int align);
    // The box draw() sets `o`'s text in now; `window` is the whole window in reference units.
    Rect textBoxOf(const GameObject& o, const Rect& window) const;

private:
    struct Drawn {
        const GameObject* object;
        uint64_t print;
        Rect area;
    };
    std::vector<GameObject*> list_;
    std::vector<Drawn> drawn_, lastDrawn_;
    bool touched_ = true;
};

}  // namespace bh
