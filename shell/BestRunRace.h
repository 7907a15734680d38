// BestRunRace: one race against the stored best run of a level, from its start to its end.
// Records the player's run, shows the best as a ghost beside the player, and offers a finished
// run as the new best. The timed levels, the tour and the missions each hold one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/ReplayFile.h"
#include "platform/vehicle/RunRecorder.h"

namespace bh {
class GameObject;
class VehicleController;
class Ghost;
}  // namespace bh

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
    };

    BestRunRace() = default;
    BestRunRace(const BestRunRace&) = delete;
    BestRunRace& operator=(const BestRunRace&) = delete;
    ~BestRunRace();

    // The level really starts driving: recording begins, and the level's best, when there is
    // one of this game and the ghosts are on, drives beside the player as an object named
    // "Ghost" from the same start. `cargo` in a fixed order (the run's bodies after the vehicle).
    void begin(bh::VehicleController& vehicle, const std::vector<bh::GameObject*>& cargo,
               const std::string& level);
    // Something the player did that the replay cannot do again (the on-screen pause freezes the
    // bodies at a frame, not at a step): the run is still driven, but never kept.
    void spoil() { spoiled_ = true; }
    // The ghost stands still while the player's run is held, and goes on with it.
    void hold(bool held);
    // The level wrote the vehicle's velocity between two steps (see RunRecorder).
    void noteVelocityWrite() { recorder_.noteVelocityWrite(); }
    bool racing() const { return recorder_.recording(); }

    // The run reached its finish after `seconds` of the level's clock, earning `money`: it is
    // offered as the level's best (byMoney: missions, where the most money wins). The ghost goes.
    Finish finish(float seconds, int32_t money, bool byMoney);
    // The run ended without a finish (failed, restarted, left): nothing is kept, the ghost goes.
    void abandon();

    // The level's stored best, for the menus' marks. False when there is none of this game.
    static bool bestOf(const std::string& level, bh::Replay& out);
    // The hash a run of `level` carries, of the game's version and the level's name: a best made
    // by another version of the game is not raced against.
    static uint64_t dataHashOf(const std::string& level);
    // "0:42.3": how the menus and the panels write a best time.
    static std::string clockText(float seconds);
    // "-1.2 s" / "+0.8 s": how far a run came in before (negative) or after a best.
    static std::string gapText(float seconds);
    // Whether the ghosts are shown (the options' row; on when never set).
    static bool ghostsOn();

private:
    void dropGhost();

    bh::RunRecorder recorder_;
    bh::ObjectId ghost_;
    bool spoiled_ = false;
};
