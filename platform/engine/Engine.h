// Engine: owns the services and runs one frame in a fixed order.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdService.h"
#include "platform/anim/AnimationSet.h"
#include "platform/audio/Audio.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/System.h"
#include "platform/ui/UiSystem.h"

namespace bh {

struct EngineOptions {
    std::string assetsRoot;  // folder holding games/, scenes/, prefabs/, config/
    std::string game;        // a scene list in games/; empty: the games index's default
    std::string dataDir;     // settings folder; empty: memory only
    bool headless = true;
};

// Where the game cannot quit (System::canQuit), a button whose every binding quits it has
// nothing to do: this deactivates such buttons of the live scene. The engine calls it at the
// start of each frame there, so a newly loaded scene's are gone before it is first drawn.
void hideQuitOnlyButtons(SceneManager& scenes);

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Reads the game's scene list and loads scene 0. False after reporting a data fault.
    bool start();

    // One frame of `dt` seconds of real time:
    //  1 input and UI pointer routing; 2 onStart; 3 fixed steps (fixedUpdate, physics, notices);
    //  4 update in execution order; 5 due delayed calls and timed sequences; 6 animations;
    //  7 end of frame (removals, destroys, scene load, settings save if changed).
    // Drawing (step 8) is the caller's, after tick.
    void tick(float dt);

    // The player has stepped away: the window lost focus or was minimised, or, on the page, the
    // tab was hidden or a phone turned to portrait. Every such event comes in here and nowhere
    // else. The scene's pause is pressed as P would press it (its "pause" shortcut), so a run's
    // clock is stopped behind a pause panel that is still up when the player comes back; and
    // game time holds altogether until playerBack(). A second call while away does nothing.
    void playerAway();
    // The player is back: game time runs again (behind the scene's pause where it has one).
    void playerBack();
    bool playerIsAway() const { return time_.paused; }

    // The game stopped on a data fault (exit code 2) or asked to quit.
    bool failed() const { return scenes_.failed(); }
    bool quitRequested() const { return system_.quitRequested(); }

    const EngineOptions& options() const { return options_; }
    std::string assetPath(const std::string& relative) const;

    SceneManager& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Audio& audio() { return audio_; }
    SettingsStore& settings() { return settings_; }
    PhysicsWorld& physics() { return *physics_; }
    System& system() { return system_; }
    UiSystem& ui() { return ui_; }
    AdService* ads() { return ads_.get(); }
    void setAdService(std::unique_ptr<AdService> ads);

    // The physics settings a level's data hash covers beside its files (the fixed step, the
    // steps a frame may take, gravity), written out to the bit.
    std::string physicsSettingsText() const;

private:
    void fixedSteps();

    EngineOptions options_;
    Time time_;
    SceneManager scenes_;
    Scheduler scheduler_{scenes_};
    Input input_;
    Audio audio_;
    SettingsStore settings_;
    System system_;
    UiSystem ui_{scenes_};
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AdService> ads_;
    double fixedAccumulator_ = 0;
    AnimationSet animations_;
};

}  // namespace bh
