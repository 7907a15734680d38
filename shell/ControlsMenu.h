// ControlsMenu: the controls page of the options, where the player moves actions to other keys.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// One row per bindable action, in the order of bh::bindableKeys(); each row's button calls
// Choose with its row number and its Text shows the bound key. Choose waits for the next key
// press (captured through the input, so the key works nothing else) and stores it; Escape,
// choosing again, or the page going away, stops the wait. Reset puts every action back on its default.
class ControlsMenu : public bh::Component {
public:
    std::vector<bh::GameObject*> KeyTexts;  // a Text per row, showing the bound key

    void Choose(int row);
    void Reset();

    void update() override;
    void onDisable() override;

    // Run state (private: the autopilot prints it): the row waiting for a key, or -1.
    int Waiting = -1;

private:
    void show();
};
