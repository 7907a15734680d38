// ControlsMenu: waits for a key per row, stores it, and shows what each action is bound to.
#include "shell/ControlsMenu.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/engine/KeyBindings.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Language.h"
#include "platform/ui/Ui.h"

// Lets the player rebind one action at a time. Waiting holds the row whose key is awaited, or -1,
// and the input's capture mode is kept in step with it. Choose starts or cancels a wait, update
// collects the captured key and stores it, and show refreshes the labels from the bindings.
BH_REGISTER(ControlsMenu) {
    c.field("KeyTexts", &ControlsMenu::KeyTexts)
        .field("Waiting", &ControlsMenu::Waiting, bh::Access::Private)
        .op("Choose", &ControlsMenu::Choose)
        .op("Reset", &ControlsMenu::Reset);
}

void ControlsMenu::Choose(int row) {
    bh::Input* input = bh::services().input;
    bool again = row == Waiting;
    // With row 2 waiting, Choose(2) cancels and Choose(3) moves the wait to row 3; a row out of
    // range also cancels.
    Waiting = (again || row < 0 || row >= static_cast<int>(bh::bindableKeys().size())) ? -1 : row;
    if (input) input->captureNextKey(Waiting >= 0);
    show();
}

void ControlsMenu::Reset() {
    // Choosing the waiting row again cancels it, so a late key press cannot overwrite a restored
    // default.
    if (Waiting >= 0) Choose(Waiting);
    if (bh::SettingsStore* s = bh::services().settings) bh::resetKeyBindings(*s);
    show();
}

void ControlsMenu::update() {
    bh::Input* input = bh::services().input;
    if (Waiting >= 0 && input) {
        int scancode = input->takeCapturedKey();
        // Tested before the general case, so Escape cancels and is never bound here.
        if (scancode == bh::kEscapeScancode) {
            Waiting = -1;
        } else if (scancode > 0) {
            if (bh::SettingsStore* s = bh::services().settings)
                bh::bindKey(*s, static_cast<size_t>(Waiting), scancode);
            Waiting = -1;
        } else if (!input->capturingKey()) {
            input->captureNextKey(true);  // something else ended the wait (a scene load)
        }
    }
    show();
}

void ControlsMenu::onDisable() {
    if (Waiting < 0) return;
    Waiting = -1;
    // Releases the capture, which would otherwise take the next key pressed after the page closes.
    if (bh::Input* input = bh::services().input) input->captureNextKey(false);
}

void ControlsMenu::show() {
    const bh::SettingsStore* s = bh::services().settings;
    for (size_t row = 0; row < KeyTexts.size() && row < bh::bindableKeys().size(); ++row) {
        bh::Text* text = KeyTexts[row] ? KeyTexts[row]->getComponent<bh::Text>() : nullptr;
        if (!text) continue;
        std::string want = static_cast<int>(row) == Waiting ? BH_N_("PRESS A KEY")
                                                            : bh::scancodeName(bh::boundScancode(s, row));
        if (text->text != want) text->text = want;
    }
}
