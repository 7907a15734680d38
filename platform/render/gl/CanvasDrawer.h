// CanvasDrawer: draws the scene's UI canvases (images, text and the looks of controls).
#pragma once

#include <vector>

namespace bh {

class GameObject;
class UiRenderer;
class UiSystem;

class CanvasDrawer {
public:
    // Draws every shown canvas, back to front, through `ui` (which must be between begin/end).
    void draw(UiSystem& system, UiRenderer& ui);

private:
    std::vector<GameObject*> list_;
};

}  // namespace bh
