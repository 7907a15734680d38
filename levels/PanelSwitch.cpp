// Show and hide operations for the button wiring of the level scenes.
#include "levels/PanelSwitch.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

BH_REGISTER(PanelSwitch) {
    c.op("show", &PanelSwitch::show).op("hide", &PanelSwitch::hide);
}

void PanelSwitch::show() {
    gameObject().setActive(true);
}

void PanelSwitch::hide() {
    gameObject().setActive(false);
}
