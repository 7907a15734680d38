// VsyncOption: the vsync control of the options, and the settings key the window follows.
#pragma once

#include "platform/core/Component.h"

namespace bh {

class GameObject;

// Settings key of the choice: 1 wait for the display between frames, 0 not. A windowed run
// writes the window's own choice (window.json, or --vsync) there when it starts, and takes a
// changed value at the next frame; window.json remembers it for the next run.
inline constexpr const char* kVsyncKey = "vsync";

// A button binding calls toggle; the mark of the stored choice is shown, the other hidden.
class VsyncOption : public Component {
public:
    GameObject* on = nullptr;   // shown while vsync is on (or not chosen yet)
    GameObject* off = nullptr;  // shown while it is off

    void toggle();
    void update() override;
};

}  // namespace bh
