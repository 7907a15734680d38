// ReplayViewer: a stored run driven again from its steps, its finish checked against the file's.
#include "platform/vehicle/ReplayViewer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Language.h"
#include "platform/ui/Ui.h"

namespace bh {

BH_REGISTER(ReplayViewer) {
    c.field("level", &ReplayViewer::level, Access::Private)
        .field("state", &ReplayViewer::state, Access::Private)
        .field("message", &ReplayViewer::message, Access::Private)
        .field("storedTime", &ReplayViewer::storedTime, Access::Private)
        .field("finishTime", &ReplayViewer::finishTime, Access::Private)
        .field("time", &ReplayViewer::time, Access::Private)
        .field("speed", &ReplayViewer::speed, Access::Private)
        .field("paused", &ReplayViewer::paused, Access::Private)
        .field("returnScene", &ReplayViewer::returnScene, Access::Private)
        .op("togglePause", &ReplayViewer::togglePause)
        .op("halfSpeed", &ReplayViewer::halfSpeed)
        .op("normalSpeed", &ReplayViewer::normalSpeed)
        .op("doubleSpeed", &ReplayViewer::doubleSpeed)
        .op("skipForward", &ReplayViewer::skipForward)
        .op("nextCamera", &ReplayViewer::nextCamera)
        .op("backToMenu", &ReplayViewer::backToMenu);
}

BH_REGISTER(ReplayViewerStart) {}

namespace {

constexpr const char* kObjectName = "Replay Viewer";
// A freshly loaded scene settles this many frames (removed parts go, persistent ones are placed)
// before its level is started: a player's press never comes sooner.
constexpr int kSettleFrames = 10;
// A level that has not begun its run after this many frames will not.
constexpr int kMaxStartFrames = 10 * 60;

std::vector<std::pair<std::string, ReplayViewer::Starter>>& starters() {
    static std::vector<std::pair<std::string, ReplayViewer::Starter>> list;
    return list;
}

const ReplayViewer::Starter* starterOf(const std::string& level) {
    for (const auto& [prefix, starter] : starters())
        if (level.rfind(prefix, 0) == 0) return &starter;
    return nullptr;
}

// Refused runs, each known by what makes it the run it is.
std::set<std::string>& refusedRuns() {
    static std::set<std::string> runs;
    return runs;
}

std::string identityOf(const Replay& run) {
    // The whole run, its steps too: a copy with other steps but the same times is another run,
    // and its refusal must not take the genuine one's ghost away.
    return run.level + "|" + std::to_string(hashBytes(encodeReplay(run)));
}

std::string clock(float seconds) {
    const long tenths = std::lround(std::max(0.0f, seconds) * 10.0f);
    const long whole = tenths / 10 % 60;
    return std::to_string(tenths / 600) + ":" + (whole < 10 ? "0" : "") + std::to_string(whole) + "." +
           std::to_string(tenths % 10);
}

GameObject* addPanel(GameObject& parent, const char* name, Vec4 anchor, Vec4 rect, Vec4 colour) {
    GameObject* o = services().scenes->createObject(name, &parent);
    auto* r = o->addComponent<RectTransform>();
    r->anchor = anchor;
    r->rect = rect;
    auto* image = o->addComponent<Image>();
    image->color = colour;
    image->shape = "round";
    return o;
}

Text* addLabel(GameObject& parent, const char* name, const std::string& text, float size) {
    GameObject* o = services().scenes->createObject(name, &parent);
    auto* r = o->addComponent<RectTransform>();
    r->anchor = Vec4(0, 0, 1, 1);
    r->rect = Vec4(0.0f);
    auto* label = o->addComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->bold = true;
    return label;
}

}  // namespace

bool ReplayViewer::addStarter(const char* prefix, Starter starter) {
    starters().emplace_back(prefix, starter);
    return true;
}

int ReplayViewer::sceneOf(const std::string& level) {
    const Starter* starter = starterOf(level);
    return starter && starter->sceneOf ? starter->sceneOf(level) : -1;
}

uint64_t ReplayViewer::dataHashOf(const std::string& level, int sceneIndex) {
    SceneManager* scenes = services().scenes;
    uint64_t files = 0;
    if (!scenes || !scenes->sceneDataHash(sceneIndex, files)) return 0;
    return hashBytes(level, files);
}

bool ReplayViewer::refusedBefore(const Replay& run) {
    return refusedRuns().count(identityOf(run)) > 0;
}

bool ReplayViewer::playable(const Replay& run, std::string& why) {
    const int scene = sceneOf(run.level);
    if (scene < 0) {
        why = "'" + run.level + "' is no level of this game";
        return false;
    }
    if (run.dataHash == 0 || run.dataHash != dataHashOf(run.level, scene)) {
        why = kRefusal;
        return false;
    }
    return true;
}

ReplayViewer* ReplayViewer::current() {
    SceneManager* scenes = services().scenes;
    if (!scenes) return nullptr;
    for (ReplayViewer* v : scenes->findObjectsOfType<ReplayViewer>())
        if (!v->gone_) return v;
    return nullptr;
}

ReplayViewer* ReplayViewer::watch(std::shared_ptr<const Replay> run, bool controls) {
    SceneManager& scenes = *services().scenes;
    if (ReplayViewer* old = current()) {
        old->leave();
    }
    GameObject* object = scenes.createObject(kObjectName);
    scenes.markPersistent(object);
    // The watched run drives the level's own code to its finish: nothing it does there (an
    // unlock, money, a count, a choice stored) is the player's to keep.
    auto* viewer = object->addComponent<ReplayViewer>();
    if (SettingsStore* store = services().settings) {
        store->hold(true);
        viewer->holds_ = true;
    }
    viewer->run_ = std::move(run);
    viewer->level = viewer->run_ ? viewer->run_->level : "";
    viewer->storedTime = viewer->run_ ? viewer->run_->finishTime : 0;
    viewer->returnScene = scenes.currentIndex();
    viewer->shownScene_ = scenes.currentIndex();
    viewer->state = "starting";
    if (controls) viewer->buildControls();
    std::string why;
    if (!viewer->run_) {
        viewer->refuse("no run");
    } else if (!playable(*viewer->run_, why)) {
        viewer->refuse(why);
    } else {
        viewer->starter_ = *starterOf(viewer->level);
        logLine("watching the run of " + viewer->level + " (" + clock(viewer->storedTime) + ")");
    }
    viewer->showStatus();
    return viewer;
}

std::shared_ptr<const Replay> ReplayViewer::claim(const std::string& runLevel) {
    // A run the player starts after the verdict is the player's own: the viewer has had its say.
    if (done()) {
        leave();
        return nullptr;
    }
    if (state != "starting" || runLevel != level || !run_) return nullptr;
    claimed_ = true;
    state = "playing";
    played_ = 0;
    applyScale();
    return run_;
}

void ReplayViewer::finished(float seconds, int32_t money, size_t steps) {
    if (state != "playing") return;
    const size_t recorded = run_->steps.size();
    finishTime = seconds;
    time = static_cast<float>(steps) * run_->stepSeconds;
    // The level notices its finish in the step that reaches it, or at the end of that step's
    // frame: the recorded steps end in the same frame as the simulated ones.
    const bool sameStep = steps <= recorded && steps + Time::kMaxFixedStepsPerFrame >= recorded;
    const bool sameTime = std::fabs(seconds - run_->finishTime) <= kFinishTolerance;
    if (sameStep && sameTime && money == run_->money) {
        state = "verified";
        skipTo_ = -1;
        if (Time* t = services().time) t->timeScale = 1;
        logLine("the run of " + level + " finished at " + clock(finishTime) + " as stored");
    } else {
        refuse(kRefusal);
    }
    showStatus();
}

void ReplayViewer::ended() {
    if (state == "playing") refuse(kRefusal);
}

void ReplayViewer::refuse(const std::string& why) {
    state = "refused";
    message = why;
    skipTo_ = -1;
    if (run_) refusedRuns().insert(identityOf(*run_));
    if (Time* t = services().time; t && claimed_) t->timeScale = 1;
    // A run refused before the level took it drove none of the level's code: the player's
    // menus are the player's again. A refused run's level goes on under the hold.
    if (!claimed_) releaseGame();
    logLine("the run of " + level + " is refused: " + why);
    showStatus();
}

void ReplayViewer::togglePause() {
    paused = !paused;
    applyScale();
    showStatus();
}

void ReplayViewer::setSpeed(float s) {
    speed = s;
    paused = false;
    applyScale();
    showStatus();
}

void ReplayViewer::skipForward() {
    if (state != "playing") return;
    paused = false;
    skipTo_ = time + kSkipSeconds;
    applyScale();
}

void ReplayViewer::nextCamera() {
    // The chase cameras step their views on the camera key, and remember the choice.
    if (Input* input = services().input) {
        input->setKey(Key::Camera, true);
        input->setKey(Key::Camera, false);
    }
}

void ReplayViewer::backToMenu() {
    SceneManager& scenes = *services().scenes;
    if (Time* t = services().time) t->timeScale = 1;
    scenes.loadScene(returnScene);
    leave();
}

void ReplayViewer::leave() {
    // Left, not refused: the run gets no mark. The object goes at the end of the frame; until
    // then current() no longer finds it.
    if (state == "playing" || state == "starting") state = "left";
    releaseGame();
    gone_ = true;
    services().scenes->destroy(&gameObject());
}

void ReplayViewer::applyScale() {
    Time* t = services().time;
    if (!t || state != "playing") return;
    float scale = paused ? 0.0f : speed;
    if (skipTo_ >= 0 && !paused) {
        // As many steps a frame as the engine takes, never more: a dropped step would be lost.
        const float frame = t->unscaledDeltaTime > 0 ? t->unscaledDeltaTime : t->fixedDeltaTime;
        scale = std::clamp(t->fixedDeltaTime * Time::kMaxFixedStepsPerFrame / frame * 0.999f, 1.0f,
                           static_cast<float>(Time::kMaxFixedStepsPerFrame));
    }
    t->timeScale = scale;
}

void ReplayViewer::fixedUpdate() {
    if (state == "playing" && claimed_) ++played_;
}

void ReplayViewer::update() {
    if (state == "starting") {
        if (++startFrames_ > kMaxStartFrames) {
            refuse(BH_N_("the level did not start"));
        } else if (++sceneFrames_ > kSettleFrames && starter_.start && !startAsked_) {
            // A player's press comes at the start of a frame, before its steps, and the level's
            // deferred changes (removals, loads) fall around the first steps the same way then:
            // the start waits for the next frame's starts, where a new part's onStart runs.
            startAsked_ = true;
            gameObject().addComponent<ReplayViewerStart>();
        }
        return;
    }
    if (state != "playing") return;
    time = static_cast<float>(played_) * run_->stepSeconds;
    if (Input* input = services().input) {
        if (input->keyPressed(Key::Right)) skipForward();
        if (input->keyPressed(Key::Up)) setSpeed(speed < 1 ? 1.0f : 2.0f);
        if (input->keyPressed(Key::Down)) setSpeed(speed > 1 ? 1.0f : 0.5f);
    }
    if (skipTo_ >= 0 && time >= skipTo_) skipTo_ = -1;
    // The recorded steps are over and the level has not seen its finish: it never will.
    if (played_ > run_->steps.size() + 2 * Time::kMaxFixedStepsPerFrame) {
        refuse(kRefusal);
        return;
    }
    applyScale();
    showStatus();
}

void ReplayViewer::startNow() {
    startAsked_ = false;
    if (state != "starting") return;
    // The level started but began no run of this key: it is not the run's level.
    if (starter_.start(level, previousScene_) && !claimed_) refuse(kRefusal);
}

void ReplayViewerStart::onStart() {
    if (auto* viewer = gameObject().getComponent<ReplayViewer>()) viewer->startNow();
    gameObject().removeComponent(this);
}

void ReplayViewer::releaseGame() {
    if (holds_)
        if (SettingsStore* store = services().settings) store->hold(false);
    holds_ = false;
}

void ReplayViewer::onSceneLoaded(int sceneIndex) {
    // After the verdict the level's panel is the player's: going anywhere from it (its menu,
    // its next level) ends the watching, and the game is the player's again.
    if (done() && !gone_) {
        leave();
        return;
    }
    sceneFrames_ = 0;
    previousScene_ = shownScene_;
    shownScene_ = sceneIndex;
}

void ReplayViewer::onDestroy() {
    releaseGame();
    if (Time* t = services().time; t && claimed_) t->timeScale = 1;
}

void ReplayViewer::buildControls() {
    SceneManager& scenes = *services().scenes;
    GameObject* canvasObject = scenes.createObject("Replay Controls", &gameObject());
    canvasObject->addComponent<Canvas>()->sortOrder = 50;
    auto* full = canvasObject->addComponent<RectTransform>();
    full->anchor = Vec4(0, 0, 1, 1);
    full->rect = Vec4(0.0f);

    // The run's time and verdict, and below them the controls, across the top under the level's
    // own clock: the bottom of the screen is the level's driving controls' (idle while a run
    // drives itself, but still drawn).
    GameObject* band = addPanel(*canvasObject, "Replay Status", Vec4(0.5f, 0, 0.5f, 0), Vec4(0, 126, 760, 50),
                                Vec4(0.05f, 0.07f, 0.12f, 0.78f));
    band->getComponent<Image>()->raycastTarget = false;
    addLabel(*band, "Replay Status Text", "", 26);
    status_ = band;

    struct Control {
        const char* name;
        const char* label;
        void (ReplayViewer::*op)();
        const char* opName;
        const char* shortcut;
    };
    const Control controls[] = {
        {"Replay Pause", BH_N_("PAUSE"), &ReplayViewer::togglePause, "togglePause", "pause"},
        {"Replay Half", "0.5\u00d7", &ReplayViewer::halfSpeed, "halfSpeed", ""},
        {"Replay Normal", "1\u00d7", &ReplayViewer::normalSpeed, "normalSpeed", ""},
        {"Replay Double", "2\u00d7", &ReplayViewer::doubleSpeed, "doubleSpeed", ""},
        {"Replay Skip", "+5 s", &ReplayViewer::skipForward, "skipForward", ""},
        {"Replay Camera", BH_N_("CAMERA"), &ReplayViewer::nextCamera, "nextCamera", ""},
        {"Replay Back", BH_N_("BACK"), &ReplayViewer::backToMenu, "backToMenu", "back"},
    };
    const float width = 148, gap = 12, count = static_cast<float>(std::size(controls));
    float x = -(count * width + (count - 1) * gap) / 2 + width / 2;
    for (const Control& c : controls) {
        const bool back = std::string(c.opName) == "backToMenu";
        GameObject* o = addPanel(*canvasObject, c.name, Vec4(0.5f, 0, 0.5f, 0), Vec4(x, 204, width, 84),
                                 back ? Vec4(0.32f, 0.36f, 0.44f, 0.92f) : Vec4(0.16f, 0.42f, 0.78f, 0.92f));
        auto* button = o->addComponent<Button>();
        ButtonBinding binding;
        binding.target = gameObject().id();
        binding.targetPath = gameObject().path();
        binding.className = "ReplayViewer";
        binding.operation = c.opName;
        button->onClick.push_back(binding);
        button->shortcut = c.shortcut;
        addLabel(*o, "Label", c.label, 30);
        x += width + gap;
    }
}

void ReplayViewer::showStatus() {
    if (!status_) return;
    Text* label = status_->child(0) ? status_->child(0)->getComponent<Text>() : nullptr;
    if (!label) return;
    if (state == "refused") {
        label->text = message;
        status_->getComponent<Image>()->color = Vec4(0.62f, 0.14f, 0.12f, 0.9f);
    } else if (state == "verified") {
        label->say(Message::ofFigures(clock(storedTime) + "  \u2714"));
        status_->getComponent<Image>()->color = Vec4(0.16f, 0.52f, 0.26f, 0.9f);
    } else {
        std::string rate = paused          ? "\u275a\u275a"
                           : speed == 0.5f ? "0.5\u00d7"
                           : speed == 2.0f ? "2\u00d7"
                                           : "1\u00d7";
        label->say(Message::ofFigures(clock(time) + " / " + clock(storedTime) + "   " + rate));
    }
    // The pause button says what it does next; the speed played at stands out.
    GameObject* controls = gameObject().child(0);
    if (!controls) return;
    if (done()) {
        // The run is over: the level's own panel (its result, its ways on) takes the middle of
        // the screen, and the verdict with BACK moves to the bottom edge, out of its way.
        auto* band = status_->getComponent<RectTransform>();
        band->anchor = Vec4(0.5f, 1, 0.5f, 1);
        band->rect = Vec4(-90, -52, 760, 56);
        for (GameObject* o : controls->children()) {
            if (o == status_) continue;
            const bool back = o->name() == "Replay Back";
            o->setActive(back);
            if (back) {
                auto* r = o->getComponent<RectTransform>();
                r->anchor = Vec4(0.5f, 1, 0.5f, 1);
                r->rect = Vec4(380, -52, 148, 72);
            }
        }
        return;
    }
    const std::pair<const char*, float> speeds[] = {
        {"Replay Half", 0.5f}, {"Replay Normal", 1.0f}, {"Replay Double", 2.0f}};
    for (GameObject* o : controls->children()) {
        if (o->name() == "Replay Pause")
            if (Text* t = o->child(0) ? o->child(0)->getComponent<Text>() : nullptr)
                t->text = paused ? BH_N_("PLAY") : BH_N_("PAUSE");
        for (const auto& [name, rate] : speeds)
            if (o->name() == name)
                if (Image* image = o->getComponent<Image>())
                    image->color =
                        rate == speed ? Vec4(0.96f, 0.58f, 0.14f, 0.95f) : Vec4(0.16f, 0.42f, 0.78f, 0.92f);
    }
}

}  // namespace bh
