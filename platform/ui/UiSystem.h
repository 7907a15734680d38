// UiSystem: routes the pointer to the topmost control, moves the key and controller highlight
// over the buttons that can be reached, and runs button actions.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/ObjectId.h"

namespace bh {

class Input;
class SceneManager;
class GameObject;
class Component;
class Button;
struct PointerEvent;

class UiSystem {
public:
    explicit UiSystem(SceneManager& scenes) : scenes_(scenes) {}

    // Once a frame, after input: every pointer change of the frame in order (presses, holds
    // and releases of controls), then the keys: arrows, WASD, the stick and Tab move the
    // highlight, Submit presses it, and a button's shortcut keys press it.
    void process(const Input& input);

    // The topmost active, interactable control under `point`: a Button, HoldButton or
    // SteeringWheel component, or null when the point hits nothing or something passive.
    Component* hitTest(Vec2 point);
    // Every shown UI element in drawing order (back to front), for the renderer.
    void collectDrawList(std::vector<GameObject*>& out);

    // Buttons the keys can reach: active, interactable, on a shown canvas, and the topmost
    // thing at their own centre (a panel over them hides them), in drawing order.
    void reachableButtons(std::vector<Button*>& out);
    // Every control a pointer can reach now (buttons, pedals, arrows, the wheel), in draw order.
    void reachableControls(std::vector<GameObject*>& out);
    // The highlighted button, or null.
    Button* focused();
    // A vehicle the player is driving calls this every frame: in the frames that follow, the
    // arrows and WASD steer instead of moving the highlight (Tab, Submit and shortcuts still work).
    void claimArrowsForDriving() { drivingClaim_ = true; }
    // A vehicle claimed the arrows in the last frame: the player is at the wheel, not in a
    // menu or a pause panel (the screen is kept on only then).
    bool driving() const { return driving_; }
    // Presses the topmost reachable button that takes shortcut `name`, or else the topmost
    // keys-only button that does; false when there is none.
    bool pressShortcut(std::string_view name);
    // Buttons pressed by a key in the last process(), for the click sound.
    int keyClicks() const { return keyClicks_; }

private:
    static Component* hitTestIn(const std::vector<GameObject*>& drawList, Vec2 point);
    // Only what is drawn under the point, not the boxes grown for fingers.
    static Component* exactHit(const std::vector<GameObject*>& drawList, Vec2 point);
    void pointerEvent(const PointerEvent& e);
    void hover(Vec2 p, bool moved);
    void keys(const Input& input);
    void setFocus(Button* b);
    // Who answers shortcut `name` now; reachable_ and hitList_ must be fresh.
    Button* shortcutTaker(std::string_view name);
    Component* pressedControl();

    SceneManager& scenes_;
    ObjectId pressedObject_;
    uint64_t pressedSerial_ = 0;
    float wheelGrabX_ = 0;
    std::vector<GameObject*> hitList_;
    std::vector<class Canvas*> canvases_;
    std::vector<Button*> reachable_;
    Vec2 lastPointer_{-1, -1};
    ComponentId lastHoveredId_;
    ComponentId focusId_;
    // A key or the controller has worked the menus in this run: from then on every screen that
    // appears gets a highlight at once, also after the pointer was used.
    bool keyMode_ = false;
    std::vector<ComponentId> lastReachable_;
    bool drivingClaim_ = false, driving_ = false;
    int stickX_ = 0, stickY_ = 0;
    int keyClicks_ = 0;
};

}  // namespace bh
