// Engine: the frame loop and the service locator's lifetime.
#include "platform/engine/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/data/GamesIndex.h"
#include "platform/data/ReplayFile.h"
#include "platform/data/SceneDataHash.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/SoundVolumes.h"
#include "platform/ui/Ui.h"

namespace bh {

void hideQuitOnlyButtons(SceneManager& scenes) {
    for (Button* button : scenes.findObjectsOfType<Button>(true)) {
        bool onlyQuits = !button->onClick.empty();
        for (const ButtonBinding& b : button->onClick) {
            const ClassInfo* info = Registry::instance().find(b.className);
            const OpInfo* op = info ? info->findOp(b.operation) : nullptr;
            onlyQuits = onlyQuits && op && op->endsProgram;
        }
        if (onlyQuits) button->gameObject().setActive(false);
    }
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), settings_(options_.dataDir), system_(options_.headless) {
    physics_ = std::make_unique<PhysicsWorld>(scenes_);
    Services& s = services();
    s.scenes = &scenes_;
    s.scheduler = &scheduler_;
    s.time = &time_;
    s.input = &input_;
    s.audio = &audio_;
    s.settings = &settings_;
    s.physics = physics_.get();
    s.system = &system_;
    s.ui = &ui_;
    s.ads = nullptr;
    s.animations = &animations_;
}

Engine::~Engine() {
    // The last chance to keep this run's changes: tried even while failed saves wait to retry.
    if (settings_.dirty()) settings_.save();
    // Objects go before the services they may touch in their destructors.
    scenes_.clear();
    physics_.reset();
    ads_.reset();
    services() = Services{};
}

void Engine::setAdService(std::unique_ptr<AdService> ads) {
    ads_ = std::move(ads);
    services().ads = ads_.get();
}

std::string Engine::assetPath(const std::string& relative) const {
    if (options_.assetsRoot.empty()) return relative;
    return options_.assetsRoot + "/" + relative;
}

bool Engine::start() {
    settings_.load();
    GameList list;
    std::string error;
    if (options_.game.empty()) {
        GamesIndex index;
        if (!loadGamesIndex(assetPath(kGamesIndexFile), index, error)) {
            logError(error);
            return false;
        }
        options_.game = index.defaultGame;
    }
    std::string listPath = assetPath("games/" + options_.game + ".json");
    if (!loadGameList(listPath, list, error)) {
        logError(error);
        return false;
    }
    scenes_.setSceneList(list.scenes);
    std::string root = options_.assetsRoot;
    scenes_.setBuilder([root](int index, SceneManager& scenes) {
        std::string err;
        if (!buildScene(root, scenes.sceneNames()[static_cast<size_t>(index)], scenes, err)) {
            logError(err);
            return false;
        }
        return true;
    });
    scenes_.setDataHasher([this, root](int index, uint64_t& out) {
        std::string err;
        uint64_t files = 0;
        if (!hashSceneData(root, scenes_.sceneNames()[static_cast<size_t>(index)], files, err)) {
            logError(err);
            return false;
        }
        out = hashBytes(physicsSettingsText(), files);
        return true;
    });
    return scenes_.loadNow(0);
}

std::string Engine::physicsSettingsText() const {
    // What the physics of every level stands on besides its scene: a run driven under other
    // settings does not come out the same, so its stored runs are not ours.
    const Vec3 g = physics_->gravity();
    std::string text = "step " + std::to_string(floatBits(Time::kFixedStep)) + " steps-per-frame " +
                       std::to_string(Time::kMaxFixedStepsPerFrame) + " gravity";
    for (int k = 0; k < 3; ++k) text += " " + std::to_string(floatBits(g[k]));
    return text;
}

void Engine::playerAway() {
    if (time_.paused) return;
    ui_.pressShortcut("pause");
    time_.paused = true;
}

void Engine::playerBack() {
    time_.paused = false;
}

void Engine::tick(float dt) {
    if (dt < 0) dt = 0;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    ++time_.frameCount;

    // A scene loaded since the last frame may hold buttons that only quit, where that cannot be.
    if (!system_.canQuit()) hideQuitOnlyButtons(scenes_);
    // 1. Input, then the pointer on the UI. The stored volumes go to the sound first, so an
    // options change (or a settings file read at start) is heard at once.
    applyStoredVolumes(settings_, audio_);
    input_.update(dt);
    if (ads_) ads_->update(dt);
    bool holding = time_.paused || (ads_ && ads_->showingFullScreen());
    if (holding) {
        // Game time stands still: nothing of the game runs, the advert (or focus) has the screen.
        time_.deltaTime = 0;
        scenes_.endOfFrame();
        return;
    }
    ui_.process(input_);
    // A button pressed by a key clicks as one pressed by the pointer does.
    for (int i = 0; i < ui_.keyClicks(); ++i) audio_.play("button");

    float scaled = dt * time_.timeScale;
    time_.deltaTime = scaled;
    time_.time += scaled;
    scheduler_.setNow(time_.time);

    // 2. Starts.
    scenes_.runStarts();
    // 3. Fixed steps.
    fixedSteps();
    // 4. Per-frame steps.
    scenes_.runUpdates();
    // 5. Delayed calls and timed sequences.
    scheduler_.runDue(time_.time);
    // 6. Animations.
    animations_.advance(scaled);
    // 7. End of frame.
    scenes_.endOfFrame();
    settings_.saveIfDirty();
}

void Engine::fixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < Time::kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        scenes_.runFixedUpdates();
        physics_->step(time_.fixedDeltaTime);
        physics_->dispatchNotices();
        ++steps;
    }
    // Time beyond the step budget is dropped, never owed.
    if (steps == Time::kMaxFixedStepsPerFrame && fixedAccumulator_ >= time_.fixedDeltaTime)
        fixedAccumulator_ = 0;
}

}  // namespace bh
