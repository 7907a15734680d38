// TourPause: the real pause of a tour level, refused in the level menus.
#include "levelscenes/TourPause.h"

#include "levelscenes/panelScript.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "shell/PauseMenu.h"

// Puts a scene check in front of the pause menu and makes a restart end the pause first.
BH_REGISTER(TourPause) {
    c.field("Menu", &TourPause::Menu)
        .field("Panel", &TourPause::Panel)
        .op("Pause", &TourPause::Pause)
        .op("Restart", &TourPause::Restart);
}

void TourPause::Pause() {
    int scene = bh::services().scenes->currentIndex();
    if (scene == 1 || scene == 2) return;
    if (Menu) Menu->Pause();
}

void TourPause::Restart() {
    if (Menu) Menu->Resume();
    if (!Panel) return;
    // The start flag goes down before restartGame(), the same order CargoLost uses, so the reload
    // is not taken for a run still going on.
    Panel->startGame = false;
    Panel->restartGame();
}
