// TourMenuBack: the level menu's way back to the main menu (its BACK button, Escape, a pad's B).
#pragma once

#include "platform/core/Component.h"

namespace bh {
class GameObject;
}

// The rig lives on into whatever scene loads next and would take the main menu for a level
// scene, so it goes first; the main menu then loads behind the level menu's loading picture.
class TourMenuBack : public bh::Component {
public:
    bh::GameObject* loadingImage = nullptr;

    void MainMenu();
};
