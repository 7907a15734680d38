// BestRunRace: one race against the stored best run of a level, from its start to its end.
// Records the player's run, shows the best as a ghost beside the player, and offers a finished
// run as the new best. The timed levels, the tour and the missions each hold one (a header
// of its own, as every logic folder uses it and the folders may not use one another).
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/data/BestRuns.h"
#include "platform/data/ReplayFile.h"
#include "platform/data/RunSplits.h"
#include "platform/render/Ghost.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Message.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/ReplayViewer.h"
#include "platform/vehicle/RunRecorder.h"
#include "platform/vehicle/VehicleController.h"

class BestRunRace {
public:
    // What a finish did to the level's best.
    struct Finish {
        bool kept = false;     // the run became the level's best
        bool hadBest = false;  // there was a best before it
        float seconds = 0;     // the run's time
        float previous = 0;    // the earlier best's time (when hadBest)
        int32_t money = 0;
        int32_t previousMoney = 0;
        bool paused = false;  // the run was paused, so it could not be kept
    };

    BestRunRace() = default;
    BestRunRace(const BestRunRace&) = delete;
    BestRunRace& operator=(const BestRunRace&) = delete;
    ~BestRunRace();

    // The level really starts driving: recording begins, and the level's best, when there is
    // one of this game and the ghosts are on, drives beside the player as an object named
    // "Ghost" from the same start. `cargo` in a fixed order (the run's bodies after the vehicle).
    // While a replay viewer waits for this level, the viewer's run drives the vehicle instead,
    // and its finish goes to the viewer: nothing is recorded or kept.
    // `splitLabel`, when given, is the HUD's text the splits are written into.
    void begin(bh::VehicleController& vehicle, const std::vector<bh::GameObject*>& cargo,
               const std::string& level, bh::GameObject* splitLabel = nullptr);
    // The run being recorded was driven in vehicle `number` (the missions' garage choice); it is
    // written into the run's file. A watched run keeps the vehicle its file names.
    void nameVehicle(int32_t number) {
        if (recorder_.recording()) recorder_.run().vehicle = number;
    }
    // The player paused the run on screen, which freezes the bodies at a frame, not at a step:
    // no replay of the steps can do that again. The run is still driven, but never kept, and
    // its finish says so (Finish::paused).
    void spoil() { spoiled_ = true; }
    // Once a frame while the level runs: follows the run through the best's gates and shows a
    // split on the label for a few seconds at each.
    void update();
    // The next begin() of `level` shows the best as a ghost even with the ghosts turned off: the
    // result panels' RACE GHOST asks for it before it starts the level again. A request is good
    // for one start of that level: the next begin() of any level takes it away, and so does
    // forgetGhostRequest(), which the ways out to a menu call, so that a restart the player
    // left before it drove is not raced later.
    static void raceGhostNext(const std::string& level) { ghostAsked() = level; }
    static void forgetGhostRequest() { ghostAsked().clear(); }
    // The level a RACE GHOST request waits for; empty when none does.
    static const std::string& ghostRequest() { return ghostAsked(); }
    // The ghost stands still while the player's run is held, and goes on with it.
    void hold(bool held);
    // The level wrote the vehicle's velocity between two steps (see RunRecorder).
    void noteVelocityWrite() { recorder_.noteVelocityWrite(); }
    bool racing() const { return recorder_.recording() || recorder_.playing(); }
    // A stored run is being watched in this race, not driven.
    bool watching() const { return recorder_.playing(); }

    // The run reached its finish after `seconds` of the level's clock, earning `money`: it is
    // offered as the level's best (byMoney: missions, where the most money wins). The ghost goes.
    Finish finish(float seconds, int32_t money, bool byMoney);
    // The run ended without a finish (failed, restarted, left): nothing is kept, the ghost goes.
    void abandon();

    // The level's stored best, for the menus' marks. False when there is none of this game.
    static bool bestOf(const std::string& level, bh::Replay& out);
    // The hash a run of `level` carries: the level's key, its scene's files and the physics
    // settings. A best made on other data (or refused by the viewer) is not raced against.
    static uint64_t dataHashOf(const std::string& level);
    // Opens the replay viewer on the level's stored best; false when there is none.
    static bool watchBest(const std::string& level);
    // Opens the replay viewer on the run this race finished last (a run the pause broke cannot
    // be played again: then the level's best); false when there is neither.
    bool watchLast(const std::string& level);
    // "0:42.3": how the menus and the panels write a best time.
    static std::string clockText(float seconds);
    // "-1.2 s" / "+0.8 s": how far a run came in before (negative) or after a best.
    static std::string gapText(float seconds);
    // The panels' note on a finished run by its time: "NEW BEST  -1.2 s" (how far inside the
    // old best), "NEW BEST  0:42.3" (the first), "BEST 0:40.1  (+0.8 s)" (not beaten), or that a
    // paused run was not kept; empty when the run was not kept and there was no best.
    static bh::Message timeNote(const Finish& finish);
    // Whether the ghosts are shown (the options' row; on when never set).
    static bool ghostsOn();
    // How long a split stays on the HUD, in seconds of game time.
    static constexpr float kSplitShown = 3.0f;

private:
    void dropGhost();
    void showSplit(const std::string& text, bh::Vec4 colour);
    bh::GameObject* vehicleObject() const;
    static std::string& ghostAsked() {
        static std::string asked;
        return asked;
    }

    bh::RunRecorder recorder_;
    bh::ObjectId ghost_;
    std::shared_ptr<const bh::Replay> watched_;  // the viewer's run, while it drives
    std::shared_ptr<const bh::Replay> last_;     // the last run finished, when it replays
    bool spoiled_ = false;
    bool held_ = false;
    // The splits: the run's own clock (it stops with the ghost while the run is held), where
    // the vehicle stood at the last update, and how long the shown split has left.
    bh::RunSplits splits_;
    bh::ObjectId vehicle_;
    bh::ObjectId splitLabel_;
    float clock_ = 0;
    bh::Vec3 lastAt_{0.0f};
    float splitLeft_ = 0;
};

namespace bestruns_detail {

// A store kept in memory only (no data folder) keeps its bests in memory too, for as long as
// the program runs.
inline std::map<std::string, bh::Replay>& memoryBests() {
    static std::map<std::string, bh::Replay> bests;
    return bests;
}

inline std::string runsFolder() {
    bh::SettingsStore* store = bh::services().settings;
    return store && !store->directory().empty() ? store->directory() + "/runs" : std::string();
}

// The stored best of `level`, whatever game made it.
inline bool loadStored(const std::string& level, bh::Replay& out) {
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

}  // namespace bestruns_detail

inline BestRunRace::~BestRunRace() {
    recorder_.stop();
}

inline uint64_t BestRunRace::dataHashOf(const std::string& level) {
    return bh::ReplayViewer::dataHashOf(level, bh::ReplayViewer::sceneOf(level));
}

inline bool BestRunRace::watchBest(const std::string& level) {
    bh::Replay best;
    if (!bestOf(level, best)) return false;
    bh::ReplayViewer::watch(std::make_shared<const bh::Replay>(std::move(best)), true);
    return true;
}

inline bool BestRunRace::watchLast(const std::string& level) {
    if (!last_ || last_->level != level) return watchBest(level);
    bh::ReplayViewer::watch(last_, true);
    return true;
}

inline bool BestRunRace::bestOf(const std::string& level, bh::Replay& out) {
    bh::Replay stored;
    if (!bestruns_detail::loadStored(level, stored)) return false;
    // A run of another game or other data may not reproduce its finish here: it is not ours.
    if (stored.dataHash != dataHashOf(level) || stored.gameVersion != BOXHAUL_VERSION) return false;
    if (bh::ReplayViewer::refusedBefore(stored)) return false;
    out = std::move(stored);
    return true;
}

inline bool BestRunRace::ghostsOn() {
    bh::SettingsStore* store = bh::services().settings;
    return !store || store->getInt(keys::kGhosts, 1) != 0;
}

inline std::string BestRunRace::clockText(float seconds) {
    const long tenths = std::lround(std::max(0.0f, seconds) * 10.0f);
    const long wholeSeconds = tenths / 10 % 60;
    return std::to_string(tenths / 600) + ":" + (wholeSeconds < 10 ? "0" : "") +
           std::to_string(wholeSeconds) + "." + std::to_string(tenths % 10);
}

inline std::string BestRunRace::gapText(float seconds) {
    const long tenths = std::lround(std::fabs(seconds) * 10.0f);
    // The minus is the typographic one, as the HUD and the panels write it.
    return std::string(seconds < 0 && tenths > 0 ? "\u2212" : "+") + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10) + " s";
}

inline bh::Message BestRunRace::timeNote(const Finish& finish) {
    if (finish.paused && !finish.kept) return bh::Message(BH_F_("A PAUSED RUN IS NOT KEPT AS BEST"));
    if (finish.kept && finish.hadBest)
        return bh::Message(BH_F_("NEW BEST  {gap}"))
            .figures("gap", gapText(finish.seconds - finish.previous));
    if (finish.kept) return bh::Message(BH_F_("NEW BEST  {time}")).figures("time", clockText(finish.seconds));
    if (finish.hadBest)
        return bh::Message(BH_F_("BEST {best}  ({gap})"))
            .figures("best", clockText(finish.previous))
            .figures("gap", gapText(finish.seconds - finish.previous));
    return {};
}

inline void BestRunRace::begin(bh::VehicleController& vehicle, const std::vector<bh::GameObject*>& cargo,
                               const std::string& level, bh::GameObject* splitLabel) {
    abandon();
    spoiled_ = false;
    held_ = false;
    const bool asked = !level.empty() && std::exchange(ghostAsked(), std::string()) == level;
    if (bh::ReplayViewer* viewer = bh::ReplayViewer::current()) {
        watched_ = viewer->claim(level);
        if (watched_) {
            recorder_.play(vehicle, *watched_);
            return;
        }
    }
    recorder_.record(vehicle, cargo, level);
    vehicle_ = vehicle.gameObject().id();
    splitLabel_ = splitLabel ? splitLabel->id() : bh::ObjectId{};
    clock_ = 0;
    splitLeft_ = 0;
    lastAt_ = vehicle.gameObject().transform().position();
    showSplit("", {});
    bh::Replay best;
    const bool hasBest = bestOf(level, best);
    splits_.reset(hasBest ? bh::splitGatesOf(best, bh::RunSplits::kSpacing) : std::vector<bh::SplitGate>{});
    if (!hasBest || !(ghostsOn() || asked)) return;
    bh::SceneManager& scenes = *bh::services().scenes;
    bh::GameObject* object = scenes.createObject("Ghost");
    auto* ghost = object->addComponent<bh::Ghost>();
    std::vector<bh::GameObject*> sources{&vehicle.gameObject()};
    sources.insert(sources.end(), cargo.begin(), cargo.end());
    const bh::GhostWheels wheels{vehicle.wheels, vehicle.steeringWheels, vehicle.wheelRadius,
                                 vehicle.maxSteerAngle, vehicle.steerSpeed};
    ghost->show(std::make_shared<const bh::Replay>(std::move(best)), sources, wheels);
    ghost_ = object->id();
}

inline bh::GameObject* BestRunRace::vehicleObject() const {
    return vehicle_.valid() ? bh::services().scenes->find(vehicle_) : nullptr;
}

inline void BestRunRace::showSplit(const std::string& text, bh::Vec4 colour) {
    bh::GameObject* object = splitLabel_.valid() ? bh::services().scenes->find(splitLabel_) : nullptr;
    auto* label = object ? object->getComponent<bh::Text>() : nullptr;
    if (!label) return;
    // A split is figures alone: nothing to translate, only its numbers written the language's way.
    if (text.empty())
        label->text.clear();
    else
        label->say(bh::Message::ofFigures(text));
    if (!text.empty()) label->color = colour;
    object->setActive(!text.empty());
}

inline void BestRunRace::update() {
    if (!racing()) return;
    const float dt = bh::services().time ? bh::services().time->deltaTime : 0.0f;
    if (splitLeft_ > 0) {
        splitLeft_ -= dt;
        if (splitLeft_ <= 0) showSplit("", {});
    }
    bh::GameObject* vehicle = vehicleObject();
    if (!vehicle || held_) return;
    const bh::Vec3 at = vehicle->transform().position();
    const std::optional<float> split = splits_.advance(lastAt_, clock_, at, clock_ + dt);
    clock_ += dt;
    lastAt_ = at;
    if (!split) return;
    // Green ahead of the best (or level with it), red behind, as the result panels colour it.
    const bool ahead = std::lround(*split * 10.0f) <= 0;
    showSplit(gapText(*split), ahead ? bh::Vec4(0.45f, 0.92f, 0.45f, 1) : bh::Vec4(1.0f, 0.42f, 0.36f, 1));
    splitLeft_ = kSplitShown;
}

inline void BestRunRace::hold(bool held) {
    held_ = held;
    bh::GameObject* object = ghost_.valid() ? bh::services().scenes->find(ghost_) : nullptr;
    if (auto* ghost = object ? object->getComponent<bh::Ghost>() : nullptr) ghost->playing = !held;
}

inline void BestRunRace::dropGhost() {
    if (!ghost_.valid()) return;
    if (bh::GameObject* object = bh::services().scenes->find(ghost_)) bh::services().scenes->destroy(object);
    ghost_ = {};
}

inline void BestRunRace::abandon() {
    const bool wasWatching = recorder_.playing();
    if (racing()) showSplit("", {});
    recorder_.stop();
    dropGhost();
    if (!wasWatching) return;
    watched_.reset();
    if (bh::ReplayViewer* viewer = bh::ReplayViewer::current()) viewer->ended();
}

inline BestRunRace::Finish BestRunRace::finish(float seconds, int32_t money, bool byMoney) {
    Finish out;
    out.seconds = seconds;
    out.money = money;
    if (recorder_.playing()) {
        const size_t steps = recorder_.steps();
        recorder_.stop();
        watched_.reset();
        if (bh::ReplayViewer* viewer = bh::ReplayViewer::current()) viewer->finished(seconds, money, steps);
        return out;
    }
    const bool wasRecording = recorder_.recording();
    showSplit("", {});
    recorder_.stop();
    dropGhost();
    last_.reset();  // a run that cannot be kept cannot be watched either, nor an older one instead
    bh::Replay& run = recorder_.run();
    bh::Replay best;
    out.hadBest = bestOf(run.level, best);
    out.previous = best.finishTime;
    out.previousMoney = best.money;
    out.paused = spoiled_;
    if (!wasRecording || spoiled_ || run.steps.empty()) return out;
    // Moved from outside the simulation while it ran: the steps would not drive it to this finish.
    if (!recorder_.reproducible()) {
        bh::logLine("best run of " + run.level + " not kept: the run was moved from outside");
        return out;
    }
    run.finishTime = seconds;
    run.money = money;
    run.gameVersion = BOXHAUL_VERSION;
    run.dataHash = dataHashOf(run.level);
    last_ = std::make_shared<const bh::Replay>(run);
    // A best of another game is no best to beat: the new run replaces it.
    if (out.hadBest && !bh::BestRuns::beats(run, best, byMoney)) return out;
    const std::string folder = bestruns_detail::runsFolder();
    if (folder.empty()) {
        bestruns_detail::memoryBests()[run.level] = run;
        out.kept = true;
        return out;
    }
    std::string error;
    out.kept = bh::BestRuns(folder).write(run, error);
    if (!out.kept) bh::logLine("best run of " + run.level + " not kept: " + error);
    return out;
}
