// The tour game's scene data: the rig of the level menus, the level buttons and what every level holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "levels/truckMaxSpeedControl.h"
#include "levelscenes/TterrainTwoScript.h"
#include "levelscenes/boxDetectionScript.h"
#include "levelscenes/finishLineScript.h"
#include "levelscenes/finishParticleScript.h"
#include "levelscenes/mainMenuScript.h"
#include "levelscenes/panelScript.h"
#include "levelscenes/persist.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ParticleSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehicleController.h"
#include "shell/AdsManager.h"
#include "shell/mainCameraRotation.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// Each test gets its own Engine running the shipped tour game. Messages sent to the error sink
// gather in errors, so a test can end by requiring that list to be empty, which also catches
// trouble its other checks don't look at.
class TourScenes : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([](std::string_view) {});
        // Set before the engine exists, so errors raised while it is built or started are
        // collected too.
        setErrorSink([this](std::string_view m) { errors.emplace_back(m); });
        engine = std::make_unique<Engine>(bh::test::shippedGame("tour"));
        ASSERT_TRUE(engine->start());
        frames(2);
    }
    void TearDown() override {
        // The engine goes first, while errors and the sink that captures this fixture are both
        // still there; the sinks are cleared afterwards so that no callback keeps a pointer to a
        // dead fixture.
        engine.reset();
        setLogSink({});
        setErrorSink({});
    }
    void frames(int n) { bh::test::stepFrames(*engine, n); }
    // Steps three frames after asking for the scene, so callers can read the new scene's objects
    // straight away.
    void load(int index) {
        engine->scenes().loadScene(index);
        frames(3);
    }
    // The single binding of a button, as "Class.op(arg)".
    static std::string binding(GameObject* button) {
        // Problems come back as text instead of a crash, so a failed comparison prints what was
        // wrong with the button.
        if (!button) return "missing";
        auto* b = button->getComponent<Button>();
        if (!b || b->onClick.size() != 1) return "not one binding";
        const ButtonBinding& x = b->onClick[0];
        std::string s = x.className + "." + x.operation;
        // Only an integer argument is written out: LoadScene on menuScript with 5 gives
        // "menuScript.LoadScene(5)", while a binding with another kind of argument, or none, ends
        // at the operation name.
        if (x.arg.kind == ArgKind::Int) s += "(" + std::to_string(x.arg.intValue) + ")";
        return s;
    }

    std::unique_ptr<Engine> engine;
    std::vector<std::string> errors;
};

// The parameter is the scene index of the menu under test.
class LevelMenus : public TourScenes, public ::testing::WithParamInterface<int> {};

TEST_P(LevelMenus, BuildTheRigAndHoldSevenButtonsIntoTheLevels) {
    load(GetParam());
    ASSERT_EQ(engine->scenes().currentIndex(), GetParam());
    GameObject* root = engine->scenes().findWithTag("persist");
    ASSERT_NE(root, nullptr);
    persist& rig = *root->getComponent<persist>();
    for (GameObject* o : {rig.vehicle, rig.cnvs, rig.t1, rig.bx, rig.camera, rig.dlight, rig.panl}) {
        // A fatal check, because the lines below dereference these objects without testing them
        // again.
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->persistent()) << o->name();
    }
    EXPECT_EQ(rig.vehicle->tag(), "car");
    EXPECT_NE(rig.vehicle->getComponent<VehicleController>(), nullptr);
    EXPECT_NE(rig.vehicle->getComponent<truckMaxSpeedControl>(), nullptr);
    EXPECT_NE(rig.vehicle->getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(rig.bx->tag(), "box");
    EXPECT_NE(rig.bx->getComponent<BoxCollider>(), nullptr);
    EXPECT_NE(rig.camera->getComponent<Camera>(), nullptr);
    EXPECT_NE(rig.camera->getComponent<mainCameraRotation>(), nullptr);
    EXPECT_NE(rig.cnvs->getComponent<boxDetectionScript>(), nullptr);
    // Compares addresses: the rig's stored pointer has to be the component on this very canvas,
    // not just one of the same type.
    EXPECT_EQ(rig.bxdetectscrpt, rig.cnvs->getComponent<boxDetectionScript>());

    // The canvas: the driving controls first, the main panel at 9.
    auto& controller = *rig.vehicle->getComponent<VehicleController>();
    EXPECT_EQ(rig.cnvs->child(0)->getComponent<SteeringWheel>(), controller.steeringWheel);
    EXPECT_NE(controller.gasPedal, nullptr);
    EXPECT_NE(controller.brakePedal, nullptr);
    EXPECT_EQ(controller.gasPedal->gameObject().parent(), rig.cnvs->child(1));
    EXPECT_EQ(rig.cnvs->child(9), rig.panl);
    EXPECT_NE(rig.panl->getComponent<panelScript>(), nullptr);
    // The panel's buttons are found by child position, so reordering the panel's children in the
    // scene data breaks these checks.
    EXPECT_EQ(binding(rig.panl->child(0)), "panelScript.turnOffPanel");
    EXPECT_EQ(binding(rig.panl->child(1)), "panelScript.restartGame");
    EXPECT_EQ(binding(rig.panl->child(3)), "panelScript.next");
    ASSERT_NE(rig.panl->child(0)->child(0), nullptr);
    EXPECT_NE(rig.panl->child(0)->child(0)->getComponent<Text>(), nullptr);
    auto* watch = rig.cnvs->getComponent<boxDetectionScript>();
    ASSERT_NE(watch->suddendeath, nullptr);
    EXPECT_NE(watch->suddendeath->getComponent<Text>(), nullptr);
    EXPECT_EQ(watch->mainGamePanel, rig.panl);
    // The panel stays hidden in a menu; entering a level is what shows it, as the level button
    // test checks.
    EXPECT_FALSE(rig.panl->activeSelf());

    auto* buttons = engine->scenes().findObjectsOfType<mainMenuScript>().at(0);
    EXPECT_EQ(buttons->p, &rig);
    std::vector<GameObject*> b = {buttons->b1, buttons->b2, buttons->b3, buttons->b4,
                                  buttons->b5, buttons->b6, buttons->b7};
    // Button i leads to scene i + 3, so the first opens scene 3 and the seventh scene 9, and both
    // menus must use the same mapping.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(binding(b[static_cast<size_t>(i)]), "menuScript.LoadScene(" + std::to_string(i + 3) + ")");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Menus, LevelMenus, ::testing::Values(1, 2));

class LevelButtons : public TourScenes, public ::testing::WithParamInterface<int> {};

TEST_P(LevelButtons, EachButtonEntersItsLevelWithTheRigOnTheMarkers) {
    const int level = GetParam();
    // Levels 3 to 6 are entered from menu 1 and 7 to 9 from menu 2, although each menu holds all
    // seven buttons.
    load(level <= 6 ? 1 : 2);
    auto* buttons = engine->scenes().findObjectsOfType<mainMenuScript>().at(0);
    std::vector<GameObject*> b = {buttons->b1, buttons->b2, buttons->b3, buttons->b4,
                                  buttons->b5, buttons->b6, buttons->b7};
    // Reverses the menu's mapping: level 7 gives index 4, which is b5.
    b[static_cast<size_t>(level - 3)]->getComponent<Button>()->click();
    // One frame must be enough for the click to change the scene; two more pass before the
    // positions are read.
    frames(1);
    ASSERT_EQ(engine->scenes().currentIndex(), level);
    frames(2);

    persist& rig = *engine->scenes().findWithTag("persist")->getComponent<persist>();
    GameObject* truckMark = engine->scenes().findWithTag("carComponentValued");
    GameObject* boxMark = engine->scenes().findWithTag("boxComponentValued");
    ASSERT_NE(truckMark, nullptr);
    ASSERT_NE(boxMark, nullptr);
    // A tolerance instead of equality, since the truck carries a rigid body and frames have
    // already run.
    EXPECT_LT(glm::distance(rig.vehicle->transform().position(), truckMark->transform().position()), 0.5f);
    EXPECT_LT(glm::distance(rig.bx->transform().position(), boxMark->transform().position()), 0.5f);
    EXPECT_TRUE(rig.panl->activeSelf());
    // Before the level begins the panel offers the start button, child 0, and hides the restart
    // button, child 1.
    EXPECT_TRUE(rig.panl->child(0)->activeSelf());
    EXPECT_FALSE(rig.panl->child(1)->activeSelf());

    // The finish: a trigger with the finish rule and a particle effect that reaches its target.
    auto finishes = engine->scenes().findObjectsOfType<finishLineScript>();
    ASSERT_EQ(finishes.size(), 1u);
    auto* trigger = finishes[0]->gameObject().getComponent<BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    EXPECT_FALSE(engine->scenes().findObjectsOfType<ParticleSystem>().empty());
    EXPECT_FALSE(engine->scenes().findObjectsOfType<TterrainTwoScript>().empty());
    // Gives the particles time to travel; checked right after the load, the effect might not have
    // reached its target yet.
    frames(150);
    bool hit = false;
    for (auto* target : engine->scenes().findObjectsOfType<finishParticleScript>()) hit = hit || target->x;
    EXPECT_TRUE(hit);
    // The pause control is on the rig canvas, bound to the watch.
    bool pause = false;
    // Searches the canvas's direct children, so the control's position is free, but it must have
    // exactly one binding.
    for (GameObject* c : rig.cnvs->children())
        if (auto* button = c->getComponent<Button>())
            pause =
                pause || (button->onClick.size() == 1 && button->onClick[0].operation == "menuActivation");
    EXPECT_TRUE(pause);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Range leaves out its end, so this runs levels 3 to 9.
INSTANTIATE_TEST_SUITE_P(Levels, LevelButtons, ::testing::Range(3, 10));

}  // namespace

namespace {

// A level menu loaded again (the autopilot's load, PREV from a first level) builds the rig from
// its data again; the rig already there stays the only one, in the menu and in the level after.
TEST_F(TourScenes, ALevelMenuLoadedAgainKeepsTheOneRig) {
    auto named = [&](std::string_view name) {
        int n = 0;
        engine->scenes().forEachObject([&](GameObject& o) { n += o.name() == name; });
        return n;
    };
    load(2);
    // Lets the truck come to rest, so that the position stored below is a settled one to compare
    // with.
    frames(60);
    persist* rig = engine->scenes().findWithTag("persist")->getComponent<persist>();
    const Vec3 shown = rig->vehicle->transform().position();
    // Sets the truck moving, so the position check after the reloads can't pass merely because
    // nothing ever disturbed it.
    rig->vehicle->getComponent<RigidBody>()->setVelocity({0, 0, 6});
    for (int again = 0; again < 2; ++again) load(2);
    frames(60);
    EXPECT_LT(glm::distance(rig->vehicle->transform().position(), shown), 0.2f) << "where the menu shows it";
    for (int scene : {2, 7}) {
        SCOPED_TRACE(scene);
        // Scene 2 is already loaded and is checked as it stands; scene 7 is loaded here and stays
        // current for the checks after the loop.
        if (scene != 2) load(scene);
        EXPECT_EQ(engine->scenes().findObjectsOfType<persist>(true), std::vector<persist*>{rig});
        EXPECT_EQ(named("RigCanvas"), 1);
        EXPECT_EQ(named("Truck"), 1);
        EXPECT_EQ(engine->scenes().persistentRoots().size(), 8u);  // the rig's seven and the adverts'
    }
    GameObject* mark = engine->scenes().findWithTag("carComponentValued");
    ASSERT_NE(mark, nullptr);
    EXPECT_LT(glm::distance(rig->vehicle->transform().position(), mark->transform().position()), 0.5f);
    // Shows that the marker lies away from the menu's spot, so the check above can't be met by a
    // truck that never moved.
    EXPECT_GT(glm::distance(mark->transform().position(), shown), 1.0f) << "the level placed it";
    EXPECT_TRUE(rig->panl->activeSelf());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TourScenes, NextAfterTheLastLevelLeadsToTheFinaleAndBackToTheSecondMenu) {
    load(2);
    load(9);
    frames(2);
    persist* rig = engine->scenes().findWithTag("persist")->getComponent<persist>();
    auto* panel = rig->panl->getComponent<panelScript>();
    panel->next();
    // Far more frames than load() uses, because the panel runs the scene change itself and the
    // test needs it finished.
    frames(70);
    ASSERT_EQ(engine->scenes().currentIndex(), 10);
    EXPECT_EQ(engine->scenes().findWithTag("persist")->getComponent<persist>(), rig);
    EXPECT_TRUE(rig->panl->activeSelf());
    EXPECT_NE(engine->scenes().findWithTag("carComponentValued"), nullptr);
    EXPECT_TRUE(
        engine->scenes().findObjectsOfType<finishLineScript>().empty());  // a lap of honour has no end
    // The rig is taken down on the way back, so rig and panel must not be dereferenced after this.
    panel->goToForestMenu();
    frames(70);
    EXPECT_EQ(engine->scenes().currentIndex(), 2);
    // The back sequence takes the rig down but leaves the advertising object to the run.
    ASSERT_NE(AdsManager::instance, nullptr);
    const auto& kept = engine->scenes().persistentRoots();
    EXPECT_NE(std::find(kept.begin(), kept.end(), &AdsManager::instance->gameObject()), kept.end());
    // Eight again means the menu has built a fresh rig of seven roots beside the advertising
    // object, with nothing left over from the old one.
    EXPECT_EQ(kept.size(), 8u);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
