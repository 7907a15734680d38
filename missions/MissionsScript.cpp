// The mission lists of the menu: unlocking by the stored counts and the choice of a mission.
#include "missions/MissionsScript.h"

#include <algorithm>
#include <string>

#include "common/SettingsKeys.h"
#include "missions/Mission2Play.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"

int32_t MissionsScript::TownMissionCount = 0;
int32_t MissionsScript::ForestMissionCount = 0;
std::string MissionsScript::TownMissionCountkey = keys::kTownMissions;
std::string MissionsScript::ForestMissionCountkey = keys::kForestMissions;
bool MissionsScript::PartsMission = false;

BH_REGISTER(MissionsScript) {
    c.field("TownMissionButton", &MissionsScript::TownMissionButton)
        .field("ForestMissionButton", &MissionsScript::ForestMissionButton)
        .field("LoadImage", &MissionsScript::LoadImage)
        .op("TownMission", &MissionsScript::TownMission)
        .op("ForrestMission", &MissionsScript::ForrestMission)
        .classWide("TownMissionCount", &MissionsScript::TownMissionCount)
        .classWide("ForestMissionCount", &MissionsScript::ForestMissionCount)
        .classWide("TownMissionCountkey", &MissionsScript::TownMissionCountkey)
        .classWide("ForestMissionCountkey", &MissionsScript::ForestMissionCountkey)
        .classWide("PartsMission", &MissionsScript::PartsMission);
}

namespace {

// Buttons 1 to count + 1 become pressable; the others keep the scene's state.
void unlock(const std::vector<bh::Button*>& buttons, int32_t count) {
    for (int32_t i = 0; i <= 4 && i <= count; ++i) {
        if (static_cast<size_t>(i) >= buttons.size() || !buttons[static_cast<size_t>(i)]) return;
        buttons[static_cast<size_t>(i)]->interactable = true;
    }
}

// 1 to 5 for "Mission1" to "Mission5", 0 for any other name.
int32_t missionOf(const bh::GameObject* btn) {
    if (!btn) return 0;
    for (int32_t n = 1; n <= 5; ++n)
        if (btn->name() == "Mission" + std::to_string(n)) return n;
    return 0;
}

}  // namespace

void MissionsScript::onStart() {
    bh::SettingsStore& store = *bh::services().settings;
    // A negative stored count is read as no progress: mission 1 stays open, and playing it
    // records it as done.
    TownMissionCount = std::max(0, store.getInt(TownMissionCountkey, 0));
    bh::logLine(std::to_string(TownMissionCount));
    ForestMissionCount = std::max(0, store.getInt(ForestMissionCountkey, 0));
    unlock(TownMissionButton, TownMissionCount);
    unlock(ForestMissionButton, ForestMissionCount);
}

void MissionsScript::TownMission(bh::GameObject* btn) {
    Mission2Play::TownMissions = true;
    const int32_t n = missionOf(btn);
    if (n == 0) return;
    // A town mission is never a two-part one; an earlier forest choice must not linger.
    PartsMission = false;
    Mission2Play::MissionNoToPlay = n;
    if (!LoadImage) return;
    LoadImage->setActive(true);
    bh::services().scenes->loadScene(2);
}

void MissionsScript::ForrestMission(bh::GameObject* btn) {
    const int32_t n = missionOf(btn);
    if (n == 0) return;
    // A forest button picks the forest chain, whichever way the player came back to this menu.
    Mission2Play::TownMissions = false;
    PartsMission = n >= 3;
    Mission2Play::MissionNoToPlay = n;
    if (!LoadImage) return;
    LoadImage->setActive(true);
    bh::services().scenes->loadScene(2);
}
