// ObjectSwitch: the active flag of its targets, as button operations.
#include "platform/ui/ObjectSwitch.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace bh {

// Switches a list of scene objects on or off. The three operations bound here for buttons all end
// in set, and onEnable runs the one that whenShown names.
BH_REGISTER(ObjectSwitch) {
    c.field("targets", &ObjectSwitch::targets)
        .field("whenShown", &ObjectSwitch::whenShown)
        .op("show", &ObjectSwitch::show)
        .op("hide", &ObjectSwitch::hide)
        .op("toggle", &ObjectSwitch::toggle);
}

void ObjectSwitch::set(int mode) {
    // Mode 2 flips each target by its own flag, so a mixed list stays mixed; 1 turns all on, 0 all
    // off.
    for (GameObject* o : targets)
        if (o) o->setActive(mode == 2 ? !o->activeSelf() : mode == 1);
}

void ObjectSwitch::show() {
    set(1);
}
void ObjectSwitch::hide() {
    set(0);
}
void ObjectSwitch::toggle() {
    set(2);
}

void ObjectSwitch::onEnable() {
    // Any other text, including the empty default, leaves the targets alone.
    if (whenShown == "show")
        show();
    else if (whenShown == "hide")
        hide();
    else if (whenShown == "toggle")
        toggle();
}

}  // namespace bh
