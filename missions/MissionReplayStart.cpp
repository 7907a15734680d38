// MissionReplayStart: the missions' way into the replay viewer.
#include "missions/MissionReplayStart.h"

#include "common/SettingsKeys.h"
#include "missions/GameManager.h"
#include "missions/Mission2Play.h"
#include "missions/MissionPass.h"
#include "missions/MissionsScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/ReplayViewer.h"

namespace {

constexpr int kTownScene = 3;
constexpr int kForestScene = 4;

// "missions/town/2": the chain, and a mission of 1 to 5 with nothing after it.
bool parse(const std::string& key, bool& town, int32_t& mission) {
    for (const bool t : {true, false})
        for (int32_t m = 1; m <= 5; ++m)
            if (key == Mission2Play::runKey(t, m)) {
                town = t;
                mission = m;
                return true;
            }
    return false;
}

const bool kRegistered =
    bh::ReplayViewer::addStarter("missions/", {&MissionReplayStart::sceneOf, &MissionReplayStart::start});

// The viewer that waits for or plays a mission's run, or null.
bh::ReplayViewer* missionViewer() {
    bh::ReplayViewer* viewer = bh::ReplayViewer::current();
    if (!viewer || viewer->done() || !viewer->run()) return nullptr;
    bool town = false;
    int32_t mission = 0;
    return parse(viewer->level, town, mission) ? viewer : nullptr;
}

}  // namespace

int MissionReplayStart::sceneOf(const std::string& key) {
    bool town = false;
    int32_t mission = 0;
    if (!parse(key, town, mission)) return -1;
    const int scene = town ? kTownScene : kForestScene;
    bh::SceneManager* scenes = bh::services().scenes;
    return scenes && scene < scenes->sceneCount() ? scene : -1;
}

bool MissionReplayStart::start(const std::string& key, int previousScene) {
    (void)kRegistered;
    bool town = false;
    int32_t mission = 0;
    if (!parse(key, town, mission)) return false;
    bh::SceneManager& scenes = *bh::services().scenes;
    const int scene = town ? kTownScene : kForestScene;
    // The mission's own scene loaded since the viewer opened: the mission waits for its start.
    if (scenes.currentIndex() == scene && previousScene >= 0) {
        // Missions 2 to 5 begin their run with the scene's first frame: the viewer has it by now.
        if (mission != 1) return false;
        bh::GameObject* start = scenes.findByName("Start");
        auto* button = start && start->activeInHierarchy() ? start->getComponent<bh::Button>() : nullptr;
        // The press starts the clock; the run begins in this frame's update, where the viewer
        // takes it, so the start is not reported done here.
        if (button) button->click();
        return false;
    }
    if (scenes.loadRequested()) return false;
    // As the mission menu and the garage leave it for the mission scene.
    Mission2Play::TownMissions = town;
    Mission2Play::MissionNoToPlay = mission;
    MissionsScript::PartsMission = !town && mission >= 3;
    MissionPass::clearPart1Flags();
    MissionPass::MissionComplete = false;
    MissionPass::releaseHold();
    GameManager::GameOver = false;
    GameManager::TimeFreeze = false;
    GameManager::GameStart = false;
    scenes.loadScene(scene);
    return false;
}

int32_t MissionReplayStart::vehicle() {
    if (bh::ReplayViewer* viewer = missionViewer(); viewer && viewer->run()->vehicle >= 0)
        return viewer->run()->vehicle;
    return bh::services().settings->getInt(keys::kSelectedCar, 0);
}

bool MissionReplayStart::watching() {
    return missionViewer() != nullptr;
}
