// ObjectSwitch: shows or hides scene objects from a button binding (popup close, panel start).
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace bh {

class GameObject;

// The scene editor's "set active" as a bindable component: a close control calls hide, an open
// control show. Missing targets are skipped.
class ObjectSwitch : public Component {
public:
    std::vector<GameObject*> targets;

    void show();
    void hide();
    void toggle();

private:
    void set(int mode);
};

}  // namespace bh
