// The mode and mission menu's panel moves and its ways to the main menu and back into itself.
#include "missions/UiFunctions.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

// Moves a menu between its mode panel and its mission lists by switching objects on and off and
// playing named clips, and starts scene loads for the two menu scenes. The start step finds the
// Animations that the panel moves need, so it has to run before them. Each method stops at the
// first reference that is missing and leaves the steps already taken in place.
BH_REGISTER(UiFunctions) {
    c.field("LevelsLoaded", &UiFunctions::LevelsLoaded)
        .field("LevelsRemove", &UiFunctions::LevelsRemove)
        .field("LevelsModeLoaded", &UiFunctions::LevelsModeLoaded)
        .field("LevelsModeRemove", &UiFunctions::LevelsModeRemove)
        .field("Levels", &UiFunctions::Levels)
        .field("LevelsMode", &UiFunctions::LevelsMode)
        .field("TownLevels", &UiFunctions::TownLevels)
        .field("ForestLevels", &UiFunctions::ForestLevels)
        .field("LoadImage", &UiFunctions::LoadImage)
        .field("LevelsModeBtn", &UiFunctions::LevelsModeBtn)
        .field("MainMenuBtn", &UiFunctions::MainMenuBtn)
        .field("LevelsAnim", &UiFunctions::LevelsAnim, bh::Access::Private)
        .field("LevelsModeAnim", &UiFunctions::LevelsModeAnim, bh::Access::Private)
        .op("LevelMenu", &UiFunctions::LevelMenu)
        .op("MainMenu", &UiFunctions::MainMenu)
        .op("TownMissionSelection", &UiFunctions::TownMissionSelection)
        .op("ForestMissionSelection", &UiFunctions::ForestMissionSelection)
        .op("BackToLevelMode", &UiFunctions::BackToLevelMode);
}

namespace {
// Chooses the clip before starting it, because play takes no clip name. The pointer is used
// unchecked, so callers test it first.
void playClip(bh::Animation* anim, const std::string& clip) {
    anim->setClip(clip);
    anim->play();
}
}  // namespace

// Without Levels the lookup ends at once, so LevelsModeAnim stays null even when LevelsMode is
// set.
void UiFunctions::onStart() {
    if (!Levels) return;
    LevelsAnim = Levels->getComponent<bh::Animation>();
    if (!LevelsMode) return;
    LevelsModeAnim = LevelsMode->getComponent<bh::Animation>();
}

// Town and forest get opposite values, so exactly one list shows. The list and buttons are set
// before the clips start; a missing LevelsModeAnim therefore skips both clips but keeps the new
// buttons.
void UiFunctions::showList(bool town) {
    if (!TownLevels) return;
    TownLevels->setActive(town);
    if (!ForestLevels) return;
    ForestLevels->setActive(!town);
    if (!LevelsModeBtn) return;
    LevelsModeBtn->gameObject().setActive(true);
    if (!MainMenuBtn) return;
    MainMenuBtn->gameObject().setActive(false);
    if (!LevelsModeAnim) return;
    playClip(LevelsModeAnim, LevelsModeRemove);
    if (!LevelsAnim) return;
    playClip(LevelsAnim, LevelsLoaded);
}

void UiFunctions::TownMissionSelection() {
    showList(true);
}
void UiFunctions::ForestMissionSelection() {
    showList(false);
}

// Reverses showList with the clips first: without LevelsAnim nothing changes, not even the
// buttons. The chosen list stays active until the next showList.
void UiFunctions::BackToLevelMode() {
    if (!LevelsAnim) return;
    playClip(LevelsAnim, LevelsRemove);
    if (!LevelsModeAnim) return;
    playClip(LevelsModeAnim, LevelsModeLoaded);
    if (!LevelsModeBtn) return;
    LevelsModeBtn->gameObject().setActive(false);
    if (!MainMenuBtn) return;
    MainMenuBtn->gameObject().setActive(true);
}

void UiFunctions::LevelMenu() {
    // The loading image is also a condition: without it the scene is not loaded.
    if (!LoadImage) return;
    LoadImage->setActive(true);
    bh::services().scenes->loadScene(1);
}

void UiFunctions::MainMenu() {
    if (!LoadImage) return;
    LoadImage->setActive(true);
    bh::services().scenes->loadScene(0);
}
