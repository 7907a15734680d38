// BestRunRace: the recorder, the stored best and the ghost of one race.
#include "shell/BestRunRace.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "common/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/data/BestRuns.h"
#include "platform/render/Ghost.h"
#include "platform/settings/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"

namespace {

// A store kept in memory only (no data folder) keeps its bests in memory too, for as long as
// the program runs.
std::map<std::string, bh::Replay>& memoryBests() {
    // Built on first use and keyed by level name; a later best for the same level overwrites the
    // entry.
    static std::map<std::string, bh::Replay> bests;
    return bests;
}

// An empty result is the signal for loadStored and finish to use memoryBests instead of files.
std::string runsFolder() {
    bh::SettingsStore* store = bh::services().settings;
    return store && !store->directory().empty() ? store->directory() + "/runs" : std::string();
}

// The stored best of `level`, whatever game made it.
bool loadStored(const std::string& level, bh::Replay& out) {
    const std::string folder = runsFolder();
    if (folder.empty()) {
        auto it = memoryBests().find(level);
        if (it == memoryBests().end()) return false;
        out = it->second;
        return true;
    }
    std::string error;
    if (bh::BestRuns(folder).load(level, out, error)) return true;
    if (!error.empty()) bh::logLine("best run of " + level + " not read: " + error);
    return false;
}

}  // namespace

BestRunRace::~BestRunRace() {
    recorder_.stop();
}

// The version's hash seeds the hash of the level name, so a change to either gives a different
// value.
uint64_t BestRunRace::dataHashOf(const std::string& level) {
    return bh::hashBytes(level, bh::hashBytes(BOXHAUL_VERSION));
}

// `out` is written only on success; after false the caller still has what it passed in.
bool BestRunRace::bestOf(const std::string& level, bh::Replay& out) {
    bh::Replay stored;
    if (!loadStored(level, stored)) return false;
    // A run of another game or other data may not reproduce its finish here: it is not ours.
    if (stored.dataHash != dataHashOf(level) || stored.gameVersion != BOXHAUL_VERSION) return false;
    out = std::move(stored);
    return true;
}

bool BestRunRace::ghostsOn() {
    bh::SettingsStore* store = bh::services().settings;
    return !store || store->getInt(keys::kGhosts, 1) != 0;
}

std::string BestRunRace::clockText(float seconds) {
    // Rounds to whole tenths before splitting, so the carry comes out right: 59.96 becomes 600
    // tenths and reads "1:00.0", not "0:60.0". Negative times count as 0.
    const long tenths = std::lround(std::max(0.0f, seconds) * 10.0f);
    const long wholeSeconds = tenths / 10 % 60;
    return std::to_string(tenths / 600) + ":" + (wholeSeconds < 10 ? "0" : "") +
           std::to_string(wholeSeconds) + "." + std::to_string(tenths % 10);
}

std::string BestRunRace::gapText(float seconds) {
    // The sign is chosen after rounding: -0.04 rounds to 0 tenths and reads "+0.0 s", never a
    // negative zero.
    const long tenths = std::lround(std::fabs(seconds) * 10.0f);
    // The minus is the typographic one, as the HUD and the panels write it.
    return std::string(seconds < 0 && tenths > 0 ? "\u2212" : "+") + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10) + " s";
}

void BestRunRace::begin(bh::VehicleController& vehicle, const std::vector<bh::GameObject*>& cargo,
                        const std::string& level) {
    // Clears the recording and ghost of an earlier run, so a restart without a finish does not
    // leave two ghosts driving.
    abandon();
    spoiled_ = false;
    // Recording starts before the ghost checks, because a run can become the best even with ghosts
    // off or no best stored.
    recorder_.record(vehicle, cargo, level);
    bh::Replay best;
    if (!ghostsOn() || !bestOf(level, best)) return;
    bh::SceneManager& scenes = *bh::services().scenes;
    bh::GameObject* object = scenes.createObject("Ghost");
    auto* ghost = object->addComponent<bh::Ghost>();
    // The vehicle comes first and the cargo follows in the order the recorder was given, so bodies
    // and recorded data line up.
    std::vector<bh::GameObject*> sources{&vehicle.gameObject()};
    sources.insert(sources.end(), cargo.begin(), cargo.end());
    ghost->show(std::make_shared<const bh::Replay>(std::move(best)), sources);
    // Kept as an id, not a pointer, because the scene may destroy the object first; hold and
    // dropGhost look it up again each time.
    ghost_ = object->id();
}

void BestRunRace::hold(bool held) {
    bh::GameObject* object = ghost_.valid() ? bh::services().scenes->find(ghost_) : nullptr;
    if (auto* ghost = object ? object->getComponent<bh::Ghost>() : nullptr) ghost->playing = !held;
}

void BestRunRace::dropGhost() {
    if (!ghost_.valid()) return;
    if (bh::GameObject* object = bh::services().scenes->find(ghost_)) bh::services().scenes->destroy(object);
    ghost_ = {};
}

void BestRunRace::abandon() {
    recorder_.stop();
    dropGhost();
}

BestRunRace::Finish BestRunRace::finish(float seconds, int32_t money, bool byMoney) {
    Finish out;
    out.seconds = seconds;
    out.money = money;
    // Must be read before stop(), which ends the recording; otherwise no run would ever qualify.
    const bool wasRecording = recorder_.recording();
    recorder_.stop();
    dropGhost();
    bh::Replay& run = recorder_.run();
    bh::Replay best;
    // Looked up before the run is judged, so the caller gets the earlier time and money even when
    // this run is not kept. With no best they are the defaults of an empty Replay.
    out.hadBest = bestOf(run.level, best);
    out.previous = best.finishTime;
    out.previousMoney = best.money;
    if (!wasRecording || spoiled_ || run.steps.empty()) return out;
    run.finishTime = seconds;
    run.money = money;
    // The version and hash must match what bestOf checks, or the saved run would be ignored when
    // read back.
    run.gameVersion = BOXHAUL_VERSION;
    run.dataHash = dataHashOf(run.level);
    // A best of another game is no best to beat: the new run replaces it.
    if (out.hadBest && !bh::BestRuns::beats(run, best, byMoney)) return out;
    const std::string folder = runsFolder();
    if (folder.empty()) {
        memoryBests()[run.level] = run;
        out.kept = true;
        return out;
    }
    std::string error;
    out.kept = bh::BestRuns(folder).write(run, error);
    if (!out.kept) bh::logLine("best run of " + run.level + " not kept: " + error);
    return out;
}
