// CanvasDrawer: draws the scene's UI canvases (images, text and the looks of controls).
#pragma once

#include <cstdint>
#include <vector>

namespace bh {

class GameObject;
class UiRenderer;
class UiSystem;

class CanvasDrawer {
public:
    // Draws every shown canvas, back to front, through `ui` (which must be between begin/end).
    void draw(UiSystem& system, UiRenderer& ui);
    // A fingerprint of everything draw() would draw: equal fingerprints draw equal pictures.
    uint64_t signature(UiSystem& system);

private:
    std::vector<GameObject*> list_;
};

}  // namespace bh
