// TourMenuBack: rig down, main menu up.
#include "levelscenes/TourMenuBack.h"

#include "levelscenes/RigTeardown.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

// Leaves the tour by tearing down the rig before asking for scene 0.
BH_REGISTER(TourMenuBack) {
    c.field("loadingImage", &TourMenuBack::loadingImage).op("MainMenu", &TourMenuBack::MainMenu);
}

void TourMenuBack::MainMenu() {
    bh::SceneManager& scenes = *bh::services().scenes;
    tearDownRig(scenes);
    // Comes after tearDownRig, which collects only objects active at its call, so a still hidden
    // picture is not itself collected.
    if (loadingImage) loadingImage->setActive(true);
    scenes.loadScene(0);
}
