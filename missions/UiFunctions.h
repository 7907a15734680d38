// UiFunctions: moves the menu between the mode panel and the mission lists; ways to other menus.
#pragma once

#include <string>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

namespace bh {
class GameObject;
}

class UiFunctions : public bh::Component {
public:
    std::string LevelsLoaded;  // clip names on Levels' Animation
    std::string LevelsRemove;
    std::string LevelsModeLoaded;  // clip names on LevelsMode's Animation
    std::string LevelsModeRemove;
    bh::GameObject* Levels = nullptr;      // the mission-list panel (carries an Animation)
    bh::GameObject* LevelsMode = nullptr;  // the mode panel (carries an Animation)
    bh::GameObject* TownLevels = nullptr;
    bh::GameObject* ForestLevels = nullptr;
    bh::GameObject* LoadImage = nullptr;
    bh::Button* LevelsModeBtn = nullptr;  // back from the mission lists to the modes
    bh::Button* MainMenuBtn = nullptr;    // to the main menu

    void LevelMenu();  // scene 1, the mode and mission menu
    void MainMenu();   // scene 0, the main menu
    void TownMissionSelection();
    void ForestMissionSelection();
    void BackToLevelMode();

    void onStart() override;

    // Private in the data model: looked up on start.
    bh::Animation* LevelsAnim = nullptr;
    bh::Animation* LevelsModeAnim = nullptr;

private:
    void showList(bool town);
};
