// UiSystem: routes the pointer to the topmost control and runs button actions.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/ObjectId.h"

namespace bh {

class Input;
class SceneManager;
class GameObject;
class Component;

class UiSystem {
public:
    explicit UiSystem(SceneManager& scenes) : scenes_(scenes) {}

    // Once a frame, after input: presses, holds and releases of controls.
    void process(const Input& input);

    // The topmost active, interactable control under `point`: a Button, HoldButton or
    // SteeringWheel component, or null when the point hits nothing or something passive.
    Component* hitTest(Vec2 point);
    // Every shown UI element in drawing order (back to front), for the renderer.
    void collectDrawList(std::vector<GameObject*>& out);

private:
    SceneManager& scenes_;
    ObjectId pressedObject_;
    uint64_t pressedSerial_ = 0;
    float wheelGrabX_ = 0;
    std::vector<GameObject*> hitList_;
    std::vector<class Canvas*> canvases_;
    Component* lastHovered_ = nullptr;
    Vec2 lastPointer_{-1, -1};
    ComponentId lastHoveredId_;
};

}  // namespace bh
