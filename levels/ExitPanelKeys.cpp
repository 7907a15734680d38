// ExitPanelKeys: the back key's second press, and its release, close the exit panel.
#include "levels/ExitPanelKeys.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/input/Input.h"

BH_REGISTER(ExitPanelKeys) {
    c.field("ShownBefore", &ExitPanelKeys::ShownBefore, bh::Access::Private)
        .field("Closing", &ExitPanelKeys::Closing, bh::Access::Private)
        // After the level controller (order 0), which shows the panel while the key is held.
        .order(5);
}

void ExitPanelKeys::update() {
    const bh::Input* input = bh::services().input;
    if (!input) return;
    if (ShownBefore && input->keyPressed(bh::Key::Back)) Closing = true;
    ShownBefore = true;
    if (Closing && !input->key(bh::Key::Back)) gameObject().setActive(false);
}

void ExitPanelKeys::onDisable() {
    ShownBefore = false;
    Closing = false;
}
