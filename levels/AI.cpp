// The level run controller: level choice, placement, countdown, pause, game over, completion.
#include "levels/AI.h"

#include <cmath>
#include <string>

#include "common/SettingsKeys.h"
#include "levels/FailureCause.h"
#include "levels/LevelBestMarks.h"
#include "levels/retainInformation.h"
#include "levels/truckMaxSpeedControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/System.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehicleController.h"
#include "shell/AdsManager.h"

// Carries one timed run from start to result. levelStart puts cargo, truck, clock and steering
// back to their starting state, places the truck and starts the recording in race_, and update
// then counts the time and calls gameOver when it is used up. Pause, game over and level
// completion all go through completion, which freezes the bodies and clears sg, the flag that lets
// update run the clock. The bool helpers return false at the first missing reference, and their
// callers stop there with the earlier steps already done. levelStart depends on the components
// onCreate looks up.
BH_REGISTER(AI) {
    c.field("carCamera", &AI::carCamera)
        .field("starting", &AI::starting)
        .field("boxes", &AI::boxes)
        .field("timer", &AI::timer)
        .field("car", &AI::car)
        .field("ctrlCnvs", &AI::ctrlCnvs)
        .field("l1", &AI::l1)
        .field("l2", &AI::l2)
        .field("l3", &AI::l3)
        .field("l4", &AI::l4)
        .field("l5", &AI::l5)
        .field("extra", &AI::extra)
        .field("loadingImg", &AI::loadingImg)
        .field("loadingImg2", &AI::loadingImg2)
        .field("gameOverPanel", &AI::gameOverPanel)
        .field("levelCompletePanel", &AI::levelCompletePanel)
        .field("rateUspanel", &AI::rateUspanel)
        .field("instPanel", &AI::instPanel)
        .field("exitpanel", &AI::exitpanel)
        .field("bestNote", &AI::bestNote)
        .field("splitNote", &AI::splitNote)
        .field("raceGhostButton", &AI::raceGhostButton)
        .field("sg", &AI::sg)
        .field("timerCount", &AI::timerCount)
        .field("counter", &AI::counter)
        .field("scoreCount", &AI::scoreCount)
        .field("lvl", &AI::lvl)
        .field("cntlr", &AI::cntlr)
        .field("lvel", &AI::lvel)
        .field("display", &AI::display, bh::Access::Private)
        .field("crbdy", &AI::crbdy, bh::Access::Private)
        .field("carScript", &AI::carScript, bh::Access::Private)
        .field("rtInfo", &AI::rtInfo, bh::Access::Private)
        .field("ctrlCanvas", &AI::ctrlCanvas, bh::Access::Private)
        .field("trSpeed", &AI::trSpeed, bh::Access::Private)
        .field("x", &AI::x, bh::Access::Private)
        .op("allButtons", &AI::allButtons)
        .op("startGame", &AI::startGame)
        .op("restartGame", &AI::restartGame)
        .op("restartGameBbutton", &AI::restartGameBbutton)
        .op("selectLevel", &AI::selectLevel)
        .op("pauseButtonFunction", &AI::pauseButtonFunction)
        .op("continueBtn", &AI::continueBtn)
        .op("backButton", &AI::backButton)
        .op("RateUs", &AI::RateUs)
        .op("ExitPanel", &AI::ExitPanel)
        .endsProgram()
        .op("showInterstitia", &AI::showInterstitia)
        .op("gameOver", &AI::gameOver)
        .op("levelComplete", &AI::levelComplete)
        .op("raceGhost", &AI::raceGhost)
        .op("watchReplay", &AI::watchReplay);
}

namespace {

using keys::kSteerArrows;
using keys::kSteerTilt;
using keys::kSteerWheel;

// Where the two cargo boxes sit under `boxes` at every level start.
const bh::Vec3 kBox0Start{0.0f, 1.0f, 0.0f};
const bh::Vec3 kBox1Start{-0.67f, 1.0f, -2.49f};

bh::RigidBody* bodyOf(bh::GameObject* o) {
    return o ? o->getComponent<bh::RigidBody>() : nullptr;
}

}  // namespace

void AI::onCreate() {
    bh::SettingsStore& store = *bh::services().settings;
    // With nothing stored yet, tilt is written to the store but cntlr keeps its scene value until
    // levelStart reads the store.
    if (store.hasKey(keys::kController))
        cntlr = store.getInt(keys::kController, 0);
    else
        store.setInt(keys::kController, kSteerTilt);  // the next level start reads it back

    // The lookups form a chain, so one missing object leaves the later pointers null too. Without
    // `extra`, for example, ctrlCanvas and trSpeed stay null and levelStart returns false.
    if (!timer) return;
    display = timer->getComponent<bh::Text>();
    if (!car) return;
    carScript = car->getComponent<bh::VehicleController>();
    if (!extra) return;
    rtInfo = extra->getComponent<retainInformation>();
    if (!ctrlCnvs) return;
    ctrlCanvas = ctrlCnvs->getComponent<bh::Canvas>();
    if (!ctrlCanvas) return;
    ctrlCanvas->setEnabled(false);
    trSpeed = car->getComponent<truckMaxSpeedControl>();
}

void AI::onStart() {
    crbdy = bodyOf(car);
    if (!loadingImg) return;
    loadingImg->setActive(true);
    delay();
}

void AI::delay() {
    after(1.0f, [this] {
        if (loadingImg) loadingImg->setActive(false);
    });
}

// The level is set up again behind the loading picture, which goes only if levelStart succeeds.
void AI::delayRestart() {
    after(1.0f, [this] {
        if (!levelStart()) return;
        if (loadingImg2) loadingImg2->setActive(false);
    });
}

// Scheduled from completion, so an advert is asked for one second after a pause, a game over or a
// finish, and also after level 1 opens, since that start pauses.
void AI::addDelay() {
    after(1.0f, [this] { showInterstitia(); });
}

void AI::allButtons(int32_t level) {
    // Set before levelStart, which takes the time limit, speed gain, position and run key from
    // lvl.
    lvl = level;
    showInterstitia();
    if (!starting || !carCamera) return;
    starting->setActive(false);
    carCamera->setActive(true);
    levelStart();
}

void AI::startGame() {
    levelStart();
}

bool AI::setBoxesKinematic(bool on) {
    bh::RigidBody* b0 = boxes ? bodyOf(boxes->child(0)) : nullptr;
    bh::RigidBody* b1 = boxes ? bodyOf(boxes->child(1)) : nullptr;
    // Both bodies are checked before either is changed, so the boxes are never left with one
    // frozen and one free.
    if (!b0 || !b1) return false;
    b0->setKinematic(on);
    b1->setKinematic(on);
    return true;
}

bool AI::levelStart() {
    // Drops a recording still going from an earlier run, so that its steps do not mix with the new
    // one.
    race_.abandon();
    raceWaits_ = false;
    if (!boxes || !boxes->child(0) || !boxes->child(1)) return false;
    boxes->child(0)->transform().localPosition = kBox0Start;
    boxes->child(1)->transform().localPosition = kBox1Start;
    if (!rateUspanel) return false;
    rateUspanel->setActive(false);
    if (!ctrlCanvas || !ctrlCnvs) return false;
    ctrlCanvas->setEnabled(true);
    ctrlCnvs->setActive(true);
    sg = true;
    if (!car) return false;
    // The truck stays inactive while it is reset and moved, and comes back only once
    // assignPosition has put it on its marker.
    car->setActive(false);
    if (!carScript) return false;
    carScript->resetVehicle();
    // The last run's completion left the boxes kinematic; they must be released or the cargo would
    // hang in place.
    if (!setBoxesKinematic(false)) return false;
    if (!trSpeed) return false;
    trSpeed->kp = lvl < 3 ? 11.0f : 15.0f;
    x = 0.0f;
    // Levels 1 to 3 get 75 seconds, later ones 90. The gain above changes one level earlier, so
    // level 3 runs with 15 and 75 seconds.
    timerCount = lvl < 4 ? 75 : 90;
    if (!timer) return false;
    timer->setActive(true);
    carScript->inputEnabled = true;

    bh::SettingsStore& store = *bh::services().settings;
    if (store.hasKey(keys::kController)) {
        cntlr = store.getInt(keys::kController, 0);
        // A stored value that is neither tilt nor wheel ends up as arrows and is written back as
        // such, while cntlr keeps the value that was read.
        int32_t applied = kSteerArrows;
        if (cntlr == kSteerTilt) {
            carScript->tiltSteering = true;
            carScript->wheelSteering = false;
            applied = kSteerTilt;
        } else if (cntlr == kSteerWheel) {
            carScript->tiltSteering = false;
            carScript->wheelSteering = true;
            applied = kSteerWheel;
        } else {
            carScript->tiltSteering = false;
            carScript->wheelSteering = false;
        }
        store.setInt(keys::kController, applied);
        store.save();
    }

    if (!assignPosition(lvl)) return false;
    if (crbdy) crbdy->setKinematic(false);
    car->setActive(true);
    if (lvl == 1) {
        // Level 1 waits behind the instruction panel with the full time on the clock.
        if (!pause()) return false;
        if (!instPanel) return false;
        instPanel->setActive(true);
        raceWaits_ = true;
    } else {
        startRace();
    }
    return true;
}

void AI::startRace() {
    if (!carScript || !boxes) return;
    const int scene = bh::services().scenes->currentIndex();
    race_.begin(*carScript, {boxes->child(0), boxes->child(1)}, LevelBestMarks::runKey(scene, lvl),
                splitNote);
}

void AI::showBestNote(const BestRunRace::Finish& finish) {
    bh::Text* label = bestNote ? bestNote->getComponent<bh::Text>() : nullptr;
    if (!label) return;
    label->say(BestRunRace::timeNote(finish));
    // The ghost button needs a stored best to race against: either this run was kept or there was
    // one before it.
    if (raceGhostButton) raceGhostButton->setActive(finish.kept || finish.hadBest);
}

bh::GameObject* AI::levelObject(int32_t level) const {
    switch (level) {
        case 1:
            return l1;
        case 2:
            return l2;
        case 3:
            return l3;
        case 4:
            return l4;
        case 5:
            return l5;
        default:
            return nullptr;
    }
}

// Child 1 of a level object is its content and child 0 the marker for the truck. All five contents
// are hidden, so that assignPosition can show just one.
bool AI::deassignPosition() {
    for (bh::GameObject* level : {l1, l2, l3, l4, l5}) {
        bh::GameObject* content = level ? level->child(1) : nullptr;
        if (!content) return false;
        content->setActive(false);
    }
    return true;
}

bool AI::assignPosition(int32_t level) {
    if (!deassignPosition()) return false;
    if (level < 1 || level > 5) return true;  // no level: the truck stays where it stood
    bh::GameObject* L = levelObject(level);
    bh::GameObject* marker = L ? L->child(0) : nullptr;
    if (!marker || !car) return false;
    car->transform().setPositionAndRotation(marker->transform().position(), marker->transform().rotation());
    if (!L->child(1)) return false;
    L->child(1)->setActive(true);
    return true;
}

// Shared end of a pause, a game over and a finish. cntlr is left alone, so that continueBtn knows
// whether to turn wheel steering on again.
bool AI::completion() {
    if (!carScript) return false;
    carScript->inputEnabled = false;
    if (!setBoxesKinematic(true)) return false;
    if (crbdy) crbdy->setKinematic(true);
    // Besides stopping the clock, this closes FailureCause::note, which takes a cause only while
    // sg is true; contacts reported after the end cannot replace the first cause.
    sg = false;
    if (cntlr == kSteerWheel) carScript->wheelSteering = false;
    addDelay();
    return true;
}

bool AI::pause() {
    sg = false;
    if (!timer) return false;
    timer->setActive(false);
    return completion();
}

void AI::pauseButtonFunction() {
    // Bodies frozen at a frame do not replay from the steps: this run is no best.
    race_.spoil();
    race_.hold(true);
    pause();
}

void AI::continueBtn() {
    // Only the first continue after level 1 opens starts the recording; after an ordinary pause
    // the held one goes on.
    if (raceWaits_) {
        raceWaits_ = false;
        startRace();
    }
    race_.hold(false);
    // x is not reset here, so the countdown goes on from where the pause stopped it.
    sg = true;
    if (!timer) return;
    timer->setActive(true);
    if (!ctrlCanvas) return;
    ctrlCanvas->setEnabled(true);
    if (crbdy) crbdy->setKinematic(false);
    if (!setBoxesKinematic(false)) return;
    if (!carScript) return;
    carScript->inputEnabled = true;
    if (cntlr == kSteerWheel) carScript->wheelSteering = true;
}

void AI::gameOver() {
    race_.abandon();
    if (!completion()) return;
    if (gameOverPanel) gameOverPanel->setActive(true);
}

void AI::levelComplete() {
    // The result is taken before completion freezes the truck and boxes. x is the run's time in
    // seconds, pauses left out, because update adds to it only while sg is true.
    if (race_.racing())
        showBestNote(race_.finish(x, 0, false));
    else if (raceGhostButton)
        raceGhostButton->setActive(false);
    if (!completion()) return;
    const int scene = bh::services().scenes->currentIndex();
    if (lvl >= 1 && lvl <= 5) {
        if (scene == 1) lvel = std::to_string(lvl);
        // The second scene's levels are numbered on from the first's: level 3 there becomes "8".
        if (scene == 2) lvel = std::to_string(lvl + 5);
    } else {
        lvel = "";
    }
    if (!rtInfo) return;
    rtInfo->controlLevelButtonEnabling();
    if (!levelCompletePanel) return;
    levelCompletePanel->setActive(true);
    // RateUs clears likeUsRateUs, so the rating panel stays away after the player has used it.
    if (rtInfo->likeUsRateUs && rateUspanel) rateUspanel->setActive(true);
}

void AI::watchReplay() {
    race_.watchLast(LevelBestMarks::runKey(bh::services().scenes->currentIndex(), lvl));
}

void AI::restartGame() {
    levelStart();
}

void AI::raceGhost() {
    // The request is made before the restart, whose levelStart begins the race a second later.
    // selectLevel and backButton drop a request that is still waiting.
    BestRunRace::raceGhostNext(LevelBestMarks::runKey(bh::services().scenes->currentIndex(), lvl));
    restartGameBbutton();
}

void AI::restartGameBbutton() {
    // Abandoned at once, because levelStart, which would also do it, comes only after the one
    // second delay.
    race_.abandon();
    if (cntlr == kSteerWheel && carScript) carScript->wheelSteering = false;
    if (!loadingImg2) return;
    loadingImg2->setActive(true);
    showInterstitia();
    delayRestart();
}

void AI::selectLevel() {
    race_.abandon();
    BestRunRace::forgetGhostRequest();
    if (!starting || !carCamera) return;
    starting->setActive(true);
    carCamera->setActive(false);
    if (cntlr == kSteerWheel && carScript) carScript->wheelSteering = false;
    showInterstitia();
}

void AI::backButton() {
    BestRunRace::forgetGhostRequest();
    showInterstitia();
    bh::services().scenes->loadScene(0);
}

void AI::RateUs() {
    bh::System& system = *bh::services().system;
    system.openUrl(system.build().ownStoreUrl);
    if (rtInfo) rtInfo->likeUsRateUs = false;
}

void AI::ExitPanel() {
    bh::services().system->quit();
}

void AI::showInterstitia() {
    bh::logLine(" show interstitial");
    // Without the persistent ad instance (a level scene started on its own) there is simply no advert.
    if (AdsManager::instance) AdsManager::instance->ShowInterstitial();
}

void AI::update() {
    race_.update();
    if (bh::services().input->key(bh::Key::Back) && exitpanel) exitpanel->setActive(true);
    if (!ctrlCanvas) return;
    if (!sg) {
        ctrlCanvas->setEnabled(false);
        return;
    }
    if (!ctrlCnvs) return;
    ctrlCnvs->setActive(true);
    ctrlCanvas->setEnabled(true);
    bh::Input& input = *bh::services().input;
    if ((input.axis("Horizontal") >= 1.0f || input.axis("Vertical") >= 1.0f) && carScript)
        carScript->touchControls = false;

    x += bh::services().time->deltaTime;
    const float remaining = static_cast<float>(timerCount) - x;
    // Truncation goes toward zero, so the label shows 0 for almost two seconds: with 75 on the
    // clock, x = 74.3 and x = 75.4 both give 0, and the run ends only when x reaches 76.
    counter = static_cast<int32_t>(std::trunc(remaining));
    if (counter < 0) {
        // Must come before gameOver: completion clears sg, after which note ignores the cause, and
        // the panel reads the cause as it is enabled.
        FailureCause::note(*this, FailureCause::Cause::TimeRanOut);
        gameOver();  // the label keeps its last text, the 0
        return;
    }
    if (display) display->text = std::to_string(counter);
}
