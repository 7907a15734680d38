// TourReplayStart: the tour's way into the replay viewer.
#include "levelscenes/TourReplayStart.h"

#include "levelscenes/RigTeardown.h"
#include "levelscenes/panelScript.h"
#include "levelscenes/persist.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/ReplayViewer.h"

namespace {

constexpr int kFirstList = 1;  // the tour's level lists are scenes 1 and 2
constexpr int kFirstLevelScene = 3;
constexpr int kLevels = 7;

// "tour/3": one or two digits and nothing after them.
int levelOf(const std::string& key) {
    const std::string prefix = "tour/";
    if (key.rfind(prefix, 0) != 0 || key.size() <= prefix.size() || key.size() > prefix.size() + 2) return -1;
    int level = 0;
    for (size_t i = prefix.size(); i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return -1;
        level = level * 10 + (key[i] - '0');
    }
    return level >= 1 && level <= kLevels ? level : -1;
}

bool isLevelList(int scene) {
    return scene == kFirstList || scene == kFirstList + 1;
}

const bool kRegistered =
    bh::ReplayViewer::addStarter("tour/", {&TourReplayStart::sceneOf, &TourReplayStart::start});

}  // namespace

int TourReplayStart::sceneOf(const std::string& key) {
    const int level = levelOf(key);
    bh::SceneManager* scenes = bh::services().scenes;
    const int scene = level + kFirstLevelScene - 1;
    return level > 0 && scenes && scene < scenes->sceneCount() ? scene : -1;
}

bool TourReplayStart::start(const std::string& key, int previousScene) {
    (void)kRegistered;
    const int scene = sceneOf(key);
    if (scene < 0) return false;
    bh::SceneManager& scenes = *bh::services().scenes;
    if (scenes.loadRequested()) return false;
    const bool inList = isLevelList(scenes.currentIndex());
    if (scenes.currentIndex() != scene || !isLevelList(previousScene)) {
        // Out of wherever it is to the list, as the panel's MENU goes, then into the level.
        if (!inList) tearDownRig(scenes);
        scenes.loadScene(inList ? scene : kFirstList);
        return false;
    }
    bh::GameObject* rigObject = scenes.findWithTag("persist");
    persist* rig = rigObject ? rigObject->getComponent<persist>() : nullptr;
    auto* panel = rig && rig->panl ? rig->panl->getComponent<panelScript>() : nullptr;
    if (!panel) return false;
    // Pressed: the run has begun (the viewer knows whether it was the run's level).
    if (panel->startGame) return true;
    // The level's start panel up, its run not begun: start is tapped as a player taps it, so
    // that the run begins at the press's place in the frame (before the frame's starts: what
    // the press switches on starts before the steps). Until the press lands, once a frame.
    bh::GameObject* startButton =
        panel->gameObject().activeInHierarchy() ? scenes.findByName("StartButton") : nullptr;
    bh::Input* input = bh::services().input;
    if (!startButton || !startButton->activeInHierarchy() || !input) return false;
    const bh::Vec2 at = bh::layoutRect(*startButton).centre();
    input->setPointer(at, true);
    input->setPointer(at, false);
    return false;
}
