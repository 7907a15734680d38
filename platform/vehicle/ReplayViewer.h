// ReplayViewer: plays a stored run again from its steps, in the level it was driven in, and
// checks that it comes to the finish it claims.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/data/ReplayFile.h"
#include "platform/ui/Language.h"

namespace bh {

class GameObject;
class VehicleController;

// Lives on a persistent object named "Replay Viewer" for as long as a run is watched. It starts
// the run's level as the player would (through the game's starter, below), and when the level
// begins its run the viewer takes the vehicle: the run's recorded controls drive it step by step,
// not its poses, so what is seen is the simulation itself. The level's own finish ends the
// watching: a run whose simulated finish is not its stored one is refused, and a refused run is
// never raced as a ghost for as long as the program runs.
//
// While a viewer is open the game is the viewer's, not the player's: the settings store is held
// (nothing the level's code sets is kept: no unlock, money, count or choice) and the game shows
// no advert of its own. The player's game comes back when the viewer goes: BACK, a scene left
// after the verdict, or a run the player starts.
//
// Speeds and skipping work through the time scale, so the steps stay the same steps: a skip runs
// at most as many steps a frame as the engine takes, and nothing is dropped that the run needs.
class ReplayViewer : public Component {
public:
    // What the player reads when a run does not belong to this level as it is now.
    static constexpr const char* kRefusal = BH_N_("this replay was made with another version of the level");

    std::string level;     // the run's level key ("levels/1/2")
    std::string state;     // "starting", "playing", "verified", "refused" or "left"
    std::string message;   // the refusal, when refused
    float storedTime = 0;  // the finish the file claims, seconds
    float finishTime = 0;  // the simulated finish on the level's clock, once reached
    float time = 0;        // seconds of the run played so far
    float speed = 1;       // 0.5, 1 or 2
    bool paused = false;
    int32_t returnScene = 0;  // where BACK goes: the scene the viewer was opened from

    // How a game starts one of its levels for watching. `sceneOf` gives the scene a level key
    // is driven in, or -1 when the key is none of its levels; `start` is asked once a frame
    // until it returns true, having started the level (loading its scene first when another is
    // showing), from the tenth frame of a scene on; `previousScene` is the scene shown before
    // the current one since the viewer opened, -1 when none was. A starter is added at program
    // start, from the game's own code.
    struct Starter {
        int (*sceneOf)(const std::string& level) = nullptr;
        bool (*start)(const std::string& level, int previousScene) = nullptr;
    };
    static bool addStarter(const char* prefix, Starter starter);
    // The scene `level` is driven in, by its game's starter; -1 when no game knows it.
    static int sceneOf(const std::string& level);

    // Whether `run` can be watched in the running game: its level is one of the game's and its
    // data hash is the level's as it is now. Otherwise false with `why` (kRefusal for a run of
    // other level data).
    static bool playable(const Replay& run, std::string& why);
    // Opens a viewer on `run` (the one open before goes), with on-screen controls when
    // `controls`. A run that is not playable() opens refused, saying why.
    static ReplayViewer* watch(std::shared_ptr<const Replay> run, bool controls);
    // The open viewer, or null.
    static ReplayViewer* current();

    // The hash a run of `level`, driven in scene `sceneIndex`, carries: the level's key, the
    // scene's files and the physics settings. 0 when the scene's data cannot be read.
    static uint64_t dataHashOf(const std::string& level, int sceneIndex);
    // Whether this very run was refused before (a ghost must not race it).
    static bool refusedBefore(const Replay& run);

    // Called by the level when its run begins: when this viewer waits for `level`, it returns
    // the run to drive the vehicle with (the caller plays it and records nothing), else null.
    std::shared_ptr<const Replay> claim(const std::string& level);
    // The level's run reached its finish after `seconds` on the level's clock (what it stored
    // for the run), earning `money`, with `steps` of the run driven.
    void finished(float seconds, int32_t money, size_t steps);
    // The level's run ended without its finish (failed, restarted, left).
    void ended();

    bool done() const { return state == "verified" || state == "refused"; }
    // Asks the game's starter to start the level now (ReplayViewerStart calls it).
    void startNow();
    const Replay* run() const { return run_.get(); }

    // The on-screen buttons and the keys call these.
    void togglePause();
    void halfSpeed() { setSpeed(0.5f); }
    void normalSpeed() { setSpeed(1.0f); }
    void doubleSpeed() { setSpeed(2.0f); }
    void skipForward();
    void nextCamera();
    void backToMenu();

    void update() override;
    void fixedUpdate() override;
    void onSceneLoaded(int sceneIndex) override;
    void onDestroy() override;

    // Seconds one skip moves the run on.
    static constexpr float kSkipSeconds = 5.0f;
    // How far a simulated finish may lie from the stored one: the level's clock counts frames,
    // and frames fall on the steps differently in every run.
    static constexpr float kFinishTolerance = 0.25f;

private:
    void refuse(const std::string& why);
    void leave();
    void setSpeed(float s);
    void applyScale();
    void buildControls();
    void showStatus();
    // Gives the settings store back to the player.
    void releaseGame();

    std::shared_ptr<const Replay> run_;
    Starter starter_;
    size_t played_ = 0;     // steps since the level took the run (the verdict counts the run's own)
    bool claimed_ = false;  // the level took the run
    float skipTo_ = -1;     // while skipping: the run time the skip ends at
    int startFrames_ = 0;   // frames spent waiting for the level to start
    int sceneFrames_ = 0;   // frames the current scene has stood, while starting
    int shownScene_ = -1;   // the scene loaded last since the viewer opened, and the one before
    int previousScene_ = -1;
    GameObject* status_ = nullptr;
    bool gone_ = false;
    bool holds_ = false;       // this viewer holds the settings store
    bool startAsked_ = false;  // a start waits for the next frame's starts
};

// Added to the viewer's object for one frame: its onStart, at the start of the next frame before
// the steps, is where the viewer starts the level, as a player's press would.
class ReplayViewerStart : public Component {
public:
    void onStart() override;
};

}  // namespace bh
