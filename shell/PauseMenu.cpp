// PauseMenu: the time scale held at zero while paused, panels shown and hidden.
#include "shell/PauseMenu.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"

// Freezes the game by setting the shared time scale to zero, and restores it from ScaleBefore.
// AskLeave goes through Pause and then swaps the panels, and Stay uses AskedFromPanel to choose
// between going back to the pause panel and resuming play.
BH_REGISTER(PauseMenu) {
    c.field("PausePanel", &PauseMenu::PausePanel)
        .field("ConfirmPanel", &PauseMenu::ConfirmPanel)
        .field("Paused", &PauseMenu::Paused, bh::Access::Private)
        .field("AskedFromPanel", &PauseMenu::AskedFromPanel, bh::Access::Private)
        .field("ScaleBefore", &PauseMenu::ScaleBefore, bh::Access::Private)
        .op("Pause", &PauseMenu::Pause)
        .op("Resume", &PauseMenu::Resume)
        .op("AskLeave", &PauseMenu::AskLeave)
        .op("Stay", &PauseMenu::Stay);
}

void PauseMenu::Pause() {
    // The scale is saved only on the way into the pause. A second save would store 0, and Resume
    // would then leave the game frozen.
    if (!Paused) {
        bh::Time* time = bh::services().time;
        ScaleBefore = time ? time->timeScale : 1.0f;
        if (time) time->timeScale = 0;
        Paused = true;
    }
    AskedFromPanel = false;
    if (ConfirmPanel) ConfirmPanel->setActive(false);
    if (PausePanel) PausePanel->setActive(true);
}

void PauseMenu::Resume() {
    if (PausePanel) PausePanel->setActive(false);
    if (ConfirmPanel) ConfirmPanel->setActive(false);
    // When nothing is paused the time scale is left alone, since ScaleBefore may hold an old
    // value.
    if (!Paused) return;
    Paused = false;
    if (bh::Time* time = bh::services().time) time->timeScale = ScaleBefore;
}

void PauseMenu::AskLeave() {
    // Must be read before Pause, which shows PausePanel itself and clears AskedFromPanel.
    bool fromPanel = Paused && PausePanel && PausePanel->activeSelf();
    Pause();
    AskedFromPanel = fromPanel;
    if (PausePanel) PausePanel->setActive(false);
    if (ConfirmPanel) ConfirmPanel->setActive(true);
}

void PauseMenu::Stay() {
    if (AskedFromPanel)
        Pause();
    else
        Resume();
}

void PauseMenu::onDestroy() {
    // A load that ends the scene while paused must not leave the next scene frozen.
    if (Paused)
        if (bh::Time* time = bh::services().time) time->timeScale = ScaleBefore;
}
