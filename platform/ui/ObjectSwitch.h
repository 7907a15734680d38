// ObjectSwitch: shows or hides scene objects from a button binding (popup close, panel start).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bh {

class GameObject;

// The scene editor's "set active" as a bindable component: a close control calls hide, an open
// control show. Missing targets are skipped.
class ObjectSwitch : public Component {
public:
    std::vector<GameObject*> targets;
    // "show", "hide" or "toggle": done to the targets each time this object is shown, so a
    // container can change shared UI while it is on screen (mission 5 hides "Next").
    std::string whenShown;

    void show();
    void hide();
    void toggle();
    void onEnable() override;

private:
    void set(int mode);
};

}  // namespace bh
