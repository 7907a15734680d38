// LevelReplayStart: the timed levels' way into the replay viewer.
#include "levels/LevelReplayStart.h"

#include "levels/AI.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/vehicle/ReplayViewer.h"

namespace {

// A whole number of one to three digits at `at`, which moves past it.
bool number(const std::string& key, size_t& at, int& out) {
    const size_t from = at;
    out = 0;
    while (at < key.size() && at - from < 3 && key[at] >= '0' && key[at] <= '9')
        out = out * 10 + (key[at++] - '0');
    return at > from;
}

// "levels/1/2": both numbers and nothing after them.
bool parse(const std::string& key, int& scene, int& level) {
    const std::string prefix = "levels/";
    if (key.rfind(prefix, 0) != 0) return false;
    size_t at = prefix.size();
    if (!number(key, at, scene) || at >= key.size() || key[at++] != '/' || !number(key, at, level))
        return false;
    return at == key.size() && scene >= 1 && level >= 1 && level <= 5;
}

const bool kRegistered =
    bh::ReplayViewer::addStarter("levels/", {&LevelReplayStart::sceneOf, &LevelReplayStart::start});

}  // namespace

int LevelReplayStart::sceneOf(const std::string& key) {
    int scene = 0, level = 0;
    if (!parse(key, scene, level)) return -1;
    bh::SceneManager* scenes = bh::services().scenes;
    return scenes && scene < scenes->sceneCount() ? scene : -1;
}

bool LevelReplayStart::start(const std::string& key, int) {
    (void)kRegistered;
    int scene = 0, level = 0;
    if (!parse(key, scene, level)) return false;
    bh::SceneManager& scenes = *bh::services().scenes;
    if (scenes.currentIndex() != scene) {
        if (!scenes.loadRequested()) scenes.loadScene(scene);
        return false;
    }
    const auto brains = scenes.findObjectsOfType<AI>();
    if (brains.empty()) return false;
    AI& ai = *brains.front();
    // The scene's loading picture stands for its first second: the map is the player's after it.
    if (ai.loadingImg && ai.loadingImg->activeSelf()) return false;
    ai.allButtons(level);
    if (level == 1) {
        // What the panel's START does: the drive begins and the panel goes, so that a watched run
        // shows the road rather than instructions nobody is there to read.
        ai.continueBtn();
        if (ai.instPanel) ai.instPanel->setActive(false);
    }
    return true;
}
