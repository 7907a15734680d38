// Every key of the settings store, written once. Logic reads and writes keys only from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/SoundVolumes.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/VsyncOption.h"

namespace keys {

inline constexpr const char* kController = "controller";  // steering type: one of the three below
inline constexpr int32_t kSteerArrows = 0;
inline constexpr int32_t kSteerTilt = 1;
inline constexpr int32_t kSteerWheel = 2;
inline constexpr const char* kAudio = "aud";  // 1 sound on, 0 off
// Ghosts of the best runs shown, 1 on, 0 off (absent: on, so a best run once kept is raced).
inline constexpr const char* kGhosts = "ghosts";
inline constexpr const char* kSelectedCar = "SelectedCar";  // garage index 0..6
// Drawing quality, 1 high, 0 low: the renderer's own key, which the options' control flips.
inline constexpr const char* kQuality = bh::kQualityKey;
// Music and effects volumes in percent (absent: 100), and vsync 1 / 0: the engine's and the
// window's own keys, which the options' sound & screen card changes.
inline constexpr const char* kMusicVolume = bh::kMusicVolumeKey;
inline constexpr const char* kEffectsVolume = bh::kEffectsVolumeKey;
inline constexpr const char* kVsync = bh::kVsyncKey;
// The key bindings (one scancode per action, "keyAccelerate" ...) are listed in
// bh::bindableKeys(), which the controls page reads and writes.
// Money and mission progress keys are held by GameManager::MoneyCounterKey and
// MissionsScript::TownMissionCountkey / ForestMissionCountkey, which take their values from here.
inline constexpr const char* kMoney = "MoneyCollectedCount";
inline constexpr const char* kTownMissions = "TownMissionNo";
inline constexpr const char* kForestMissions = "ForestMissionNo";

// Ownership of the garage's vehicles, in garage order; vehicle 0 is owned from the start.
inline constexpr int kVehicleCount = 7;
inline constexpr std::array<const char*, kVehicleCount> kVehicleBought = {
    "IsVanBought?", "IsSuvBought?",   "IsPassiedBought?", "IsSedanBought?",
    "IsBusBought?", "IsSofieBought?", "IsLolvoBought?"};

// Level records: "levels" followed by the record slot 0..9.
inline constexpr int kLevelSlots = 10;
inline std::string levelRecord(int slot) {
    return "levels" + std::to_string(slot);
}

}  // namespace keys
