// CanvasDrawer: draws the scene's UI canvases (images, text and the looks of controls).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Ui.h"

namespace bh {

class GameObject;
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
    // A fingerprint of everything draw() would draw: equal fingerprints draw equal pictures.
    // `window` is the window in reference units (CanvasPlacement::windowInReference).
    uint64_t signature(UiSystem& system, const Rect& window);
    // The part of the reference canvas that can look different between the last two
    // signatures: what changed objects covered before and cover now, with room for their soft
    // shadows, focus rings and text running past its box. False when the same objects were not
    // drawn in the same order both times (then anything may have changed).
    bool changedArea(Rect& area) const;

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
