// The level-scene run: rig placement, panel actions, countdown, pause view, finish and ground rule.
#include <gtest/gtest.h>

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
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehicleController.h"
#include "shell/mainCameraRotation.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// Drives the persistent rig of truck, cargo, camera and canvas through scene loads in an engine
// where a builder makes each scene in code. Indices 1 and 2 yield a rig and a level menu, the
// others start markers, a finish line and a ground. A test loads scenes, calls the handlers of
// buttons, triggers and contacts directly, and steps frames, since loads and the per-frame rules
// take effect in a tick. The fixture keeps pointers into the rig under test and the latest level
// scene, and collects log and error lines for the checks.
constexpr int kScenes = 10;  // 0 main menu, 1 and 2 level menus, 3..9 levels

// The line the rig logs on a load and in its frames. countLog compares whole lines, so its length
// has to match exactly.
const std::string kStars(50, '*');

// Where a level scene puts its start markers: a different spot for every index.
Vec3 truckMarkAt(int index) {
    // Index 5 gives (50, 2, 5). Neighbouring levels lie 10 units apart, far beyond the tolerances
    // of 0.5 and less, so a truck left on another level's mark is noticed.
    return {10.0f * index, 2.0f, 5.0f};
}
// Same x as the truck's mark, but 2 higher and 1 less in z, so truck and cargo cannot be mixed up
// unnoticed.
Vec3 boxMarkAt(int index) {
    return {10.0f * index, 4.0f, 4.0f};
}
// Index 5 is turned by 75 degrees, while index 0 has no turn at all and could not show whether the
// rotation was taken over.
float truckMarkYaw(int index) {
    return 15.0f * index;
}

// The objects of one rig, as a level menu scene builds it.
struct Rig {
    GameObject* root = nullptr;
    GameObject* truck = nullptr;
    GameObject* canvas = nullptr;
    GameObject* box = nullptr;
    GameObject* camera = nullptr;
    GameObject* panel = nullptr;
    GameObject* startButton = nullptr;
    GameObject* startLabel = nullptr;
    GameObject* restartButton = nullptr;
    GameObject* nextButton = nullptr;
    GameObject* loading = nullptr;
    GameObject* countdown = nullptr;
    persist* rig = nullptr;
    panelScript* panelLogic = nullptr;
    boxDetectionScript* watch = nullptr;
};

// Holds the engine and the state its scene builder fills. A test has to load a level menu before
// it touches the rig, because that is where the rig gets built; enterLevel does so on its way.
class LevelScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([this](std::string_view line) { log.emplace_back(line); });
        setErrorSink([this](std::string_view m) { errors.emplace_back(m); });
        std::vector<std::string> names;
        // The list ends at scene9, so index 10 does not exist. The test that goes on from the last
        // level depends on that.
        for (int i = 0; i < kScenes; ++i) names.push_back("scene" + std::to_string(i));
        engine.scenes().setSceneList(names);
        engine.scenes().setBuilder([this](int index, SceneManager& s) {
            build(index, s);
            return true;
        });
    }
    void TearDown() override {
        // The sinks capture this fixture, and log and errors are declared after engine and so
        // destroyed before it. Without detaching them here, a line written while the engine goes
        // down would be appended to a dead vector.
        setLogSink({});
        setErrorSink({});
    }

    // Runs on every load, reloads included, so whatever it sets describes the latest scene. The
    // choice between menu and level rests on the index alone.
    void build(int index, SceneManager& s) {
        if (index == 1 || index == 2) {
            buildRig(s);
            s.createObject("LevelMenu")->addComponent<mainMenuScript>();
            return;
        }
        // Scene 0 is the main menu of the game, but the rig treats it as a level: give it one.
        GameObject* truckMark = s.createObject("TruckStart");
        // The marks carry their own tags, distinct from the "car" and "box" tags of the rig's
        // truck and cargo.
        truckMark->setTag("carComponentValued");
        truckMark->transform().localPosition = truckMarkAt(index);
        truckMark->transform().localRotation = quatFromEulerDegrees({0, truckMarkYaw(index), 0});
        if (!withoutBoxMark) {
            GameObject* boxMark = s.createObject("BoxStart");
            boxMark->setTag("boxComponentValued");
            boxMark->transform().localPosition = boxMarkAt(index);
            // Turned about all three axes, unlike the cargo with its plain 90 degrees, so a
            // rotation copied from the marker by mistake would show.
            boxMark->transform().localRotation = quatFromEulerDegrees({30, 40, 50});
        }
        ++levelBuilds;
        // Replaced by every level build but left as it was by a level menu, so after loading index
        // 1 or 2 this pointer still names the finish line of the scene before.
        finish = s.createObject("Finish")->addComponent<finishLineScript>();
        ground = s.createObject("Ground")->addComponent<TterrainTwoScript>();
    }

    // Builds seven root objects: rig, truck, cargo, camera, light, extra and canvas. That is the 7
    // the tests expect from persistentRoots when exactly one rig lives; everything else hangs
    // below the canvas.
    void buildRig(SceneManager& s) {
        ++rigsBuilt;
        Rig r;
        r.root = s.createObject("Rig");
        r.root->setTag("persist");
        r.truck = s.createObject("Truck");
        r.truck->setTag("car");
        r.truck->addComponent<BoxCollider>();
        r.truck->addComponent<RigidBody>();
        r.truck->addComponent<bh::VehicleController>();
        r.truck->addComponent<truckMaxSpeedControl>();
        r.box = s.createObject("Cargo");
        r.box->setTag("box");
        // High above the origin, where the truck stands, so the tests can tell a cargo left where
        // the menu put it from one moved to a marker.
        r.box->transform().localPosition = {0, 50, 0};
        r.box->transform().localRotation = quatFromEulerDegrees({0, 90, 0});
        r.box->addComponent<BoxCollider>();
        r.box->addComponent<RigidBody>();
        r.camera = s.createObject("Camera");
        // Camera off and spin on is the reverse of what the rig sets in a level, so a test can see
        // whether the rig has touched them.
        r.camera->addComponent<Camera>()->setEnabled(false);
        r.camera->addComponent<mainCameraRotation>();
        GameObject* light = s.createObject("Light");
        GameObject* extra = s.createObject("Extra");

        r.canvas = s.createObject("Canvas");
        r.canvas->addComponent<Canvas>();
        r.watch = r.canvas->addComponent<boxDetectionScript>();
        // The order of creation fixes the child indices: Steering is 0, Pedals 1, Countdown 2, the
        // fillers 3 to 8, Panel 9 and Loading 10. A test reads children 0 and 1 by index, so a new
        // child belongs at the end.
        s.createObject("Steering", r.canvas)->setActive(false);
        s.createObject("Pedals", r.canvas)->setActive(false);
        r.countdown = s.createObject("Countdown", r.canvas);
        // No number, so any digit on the display later must have been written by the countdown.
        r.countdown->addComponent<Text>()->text = "--";
        r.countdown->setActive(false);
        for (int i = 3; i < 9; ++i) s.createObject("Filler" + std::to_string(i), r.canvas);
        r.panel = s.createObject("Panel", r.canvas);
        r.startButton = s.createObject("Start", r.panel);
        r.startLabel = s.createObject("Label", r.startButton);
        r.startLabel->addComponent<Text>()->text = "Start";
        r.restartButton = s.createObject("Restart", r.panel);
        s.createObject("Title", r.panel);
        r.nextButton = s.createObject("Next", r.panel);
        // Starts hidden, which lets the finish tests see that crossing the line brings it up.
        r.nextButton->setActive(false);
        r.loading = s.createObject("Loading", r.canvas);

        r.panelLogic = r.panel->addComponent<panelScript>();
        r.panelLogic->truck2 = r.truck;
        r.panelLogic->boxx = r.box;
        r.panelLogic->ctrlOverlay = r.canvas;
        r.panelLogic->loadingImg = r.loading;

        r.watch->truck = r.truck;
        r.watch->mainGamePanel = r.panel;
        r.watch->suddendeath = r.countdown;

        // Added after the panel and the watch exist. Its reference to the watch is not set here,
        // and the first test expects the rig to have found it by itself.
        r.rig = r.root->addComponent<persist>();
        r.rig->vehicle = r.truck;
        r.rig->cnvs = r.canvas;
        r.rig->t1 = extra;
        r.rig->bx = r.box;
        r.rig->camera = r.camera;
        r.rig->dlight = light;
        r.rig->panl = r.panel;
        // A level menu loaded while a rig lives builds a second one; the tests follow the first.
        if (!engine.scenes().find(rigId)) {
            // Reached for the first rig and again once that one has been destroyed, because its id
            // then finds nothing. From then on the tests look at the new rig.
            rig = r;
            rigId = r.root->id();
        }
    }

    // Reads dt at the time of the call, so a test may change the step length half way; the
    // time-out test does.
    void frame() { engine.tick(dt); }
    void frames(int n) { bh::test::stepFrames(engine, n, dt); }
    void waitSeconds(float s) { bh::test::stepSeconds(engine, s, dt); }
    // loadScene only asks for the load and the tick carries it out, so without the frame the old
    // scene would still be current.
    void load(int index) {
        engine.scenes().loadScene(index);
        frame();
    }
    // A load as the player sees it: the rig shows the panel in the next frame, and the panel
    // starts in the one after.
    void arrive(int index) {
        load(index);
        frames(2);
    }
    // From the main menu into a level menu, then into a level scene, as a player goes.
    void enterLevel(int index) {
        ASSERT_TRUE(engine.scenes().loadNow(0));
        frame();
        load(1);
        frame();
        load(index);
        frame();  // the rig shows the panel
        frame();  // and the panel starts
    }
    // Calls the handler of the start button directly. The watch takes the flag over in the next
    // frame, so a test needs a frame() after it before the level runs.
    void start() { rig.panelLogic->turnOffPanel(); }
    // Dereferences without a check: a rig must have been built and its truck must still be alive.
    VehicleController& controller() { return *rig.truck->getComponent<VehicleController>(); }
    truckMaxSpeedControl& governor() { return *rig.truck->getComponent<truckMaxSpeedControl>(); }
    // Adds the result of each comparison as 0 or 1, so repeated lines are counted one by one.
    int countLog(const std::string& line) const {
        int n = 0;
        for (const auto& l : log) n += l == line;
        return n;
    }
    int index() { return engine.scenes().currentIndex(); }

    Engine engine{EngineOptions{}};
    float dt = 1.0f / 60.0f;
    Rig rig;
    // Kept beside the pointers because an id can be looked up after its object is gone, while
    // rig.root would then dangle.
    ObjectId rigId;
    int rigsBuilt = 0;
    bool withoutBoxMark = false;
    int levelBuilds = 0;  // scenes built with level content, reloads included
    finishLineScript* finish = nullptr;
    TterrainTwoScript* ground = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> errors;
};

// ---- The rig in the level menus ----

TEST_F(LevelScenesTest, RigTravelsAsPersistentObjectsAndStaysPassiveInLevelMenus) {
    ASSERT_TRUE(engine.scenes().loadNow(0));
    load(1);
    for (GameObject* o : {rig.root, rig.truck, rig.canvas, rig.box, rig.camera, rig.rig->t1, rig.rig->dlight})
        EXPECT_TRUE(o->persistent()) << o->name();
    EXPECT_EQ(rig.rig->bxdetectscrpt, rig.watch);
    EXPECT_FALSE(rig.panel->activeSelf());
    // Once on load, then once every frame.
    EXPECT_EQ(countLog(kStars), 1);
    // The tick inside load brought one line, the one for the load itself. Three more frames add
    // one each: 1 + 3 = 4.
    frames(3);
    EXPECT_EQ(countLog(kStars), 4);
    // The menu leaves the camera and its spin as the scene has them, and moves nothing.
    EXPECT_FALSE(rig.camera->getComponent<Camera>()->enabled());
    EXPECT_TRUE(rig.camera->getComponent<mainCameraRotation>()->enabled());
    // Four ticks are less than 0.07 seconds, far too short to fall 5 units, so this fails only if
    // something moved the cargo.
    EXPECT_GT(rig.box->transform().position().y, 45.0f);  // falling where the scene put it
    EXPECT_EQ(engine.scenes().findByName("LevelMenu")->getComponent<mainMenuScript>()->p, rig.rig);
}

TEST_F(LevelScenesTest, LevelMenuLoadedWhileRigLivesKeepsThatRigWhereTheMenuStandsIt) {
    enterLevel(3);
    // The counter and the flag mark this rig: a freshly built one would not carry them, so they
    // show below which of the two survived.
    rig.watch->counter = 12.5f;
    rig.rig->l1 = true;
    rig.truck->getComponent<RigidBody>()->setVelocity({4, 0, 0});
    // Makes sure the truck has left the menu's spot; otherwise the later check that it is back at
    // the origin would pass without any move.
    ASSERT_GT(glm::distance(rig.truck->transform().position(), Vec3(0.0f)), 1.0f);
    log.clear();
    load(2);
    EXPECT_EQ(rigsBuilt, 2);         // the menu's data built its copy; it goes before coming alive
    EXPECT_EQ(countLog(kStars), 1);  // one rig hears the load
    frame();
    EXPECT_EQ(countLog(kStars), 2);
    // Inactive objects are searched too, so a second rig that was merely switched off would still
    // be found.
    ASSERT_EQ(engine.scenes().findObjectsOfType<persist>(true).size(), 1u);
    EXPECT_EQ(engine.scenes().findObjectsOfType<persist>(true)[0], rig.rig);
    EXPECT_EQ(engine.scenes().findByName("LevelMenu")->getComponent<mainMenuScript>()->p, rig.rig);
    EXPECT_EQ(engine.scenes().persistentRoots().size(), 7u);
    EXPECT_FLOAT_EQ(rig.watch->counter, 12.5f);
    EXPECT_TRUE(rig.rig->l1);
    EXPECT_FALSE(rig.panel->activeSelf());
    // Where the menu's data stands its truck and cargo, at rest.
    EXPECT_NEAR(glm::distance(rig.truck->transform().position(), Vec3(0.0f)), 0.0f, 0.05f);
    // The tolerance leaves room for what gravity adds in the two ticks since the load, while the
    // speed of 4 set above would still fail.
    EXPECT_NEAR(glm::length(rig.truck->getComponent<RigidBody>()->velocity()), 0.0f, 0.5f);
    EXPECT_NEAR(rig.box->transform().position().y, 50.0f, 0.5f);
    // And a level entered from there is driven by that rig, on its marks.
    load(4);
    frames(2);
    EXPECT_NEAR(glm::distance(rig.truck->transform().position(), truckMarkAt(4)), 0.0f, 0.5f);
    EXPECT_TRUE(rig.panel->activeSelf());
    EXPECT_EQ(engine.scenes().findObjectsOfType<persist>(true).size(), 1u);
}

// ---- Placement on load ----

TEST_F(LevelScenesTest, IdleLoadPlacesTruckAndCargoOnTheMarkers) {
    enterLevel(3);
    // Counter, canvas and both buttons are put in the wrong state first, so the load has to
    // correct each of them.
    rig.watch->counter = 7;
    rig.canvas->setActive(false);
    rig.startButton->setActive(false);
    rig.restartButton->setActive(true);
    Quat boxTurn = rig.box->transform().rotation();
    engine.scenes().loadScene(5);
    engine.tick(0);  // the load alone, without time for gravity
    EXPECT_FLOAT_EQ(rig.watch->counter, 0.0f);
    EXPECT_TRUE(rig.canvas->activeSelf());
    EXPECT_TRUE(rig.startButton->activeSelf());
    EXPECT_FALSE(rig.restartButton->activeSelf());
    EXPECT_NEAR(glm::distance(rig.truck->transform().position(), truckMarkAt(5)), 0.0f, 1e-4f);
    Quat want = quatFromEulerDegrees({0, truckMarkYaw(5), 0});
    // A quaternion and its negative describe the same rotation, hence the absolute value: 1 means
    // equal, whichever sign the engine returns.
    EXPECT_NEAR(std::abs(glm::dot(rig.truck->transform().rotation(), want)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(rig.box->transform().position(), boxMarkAt(5)), 0.0f, 1e-4f);
    // The cargo marker is turned; the cargo is not.
    EXPECT_NEAR(std::abs(glm::dot(rig.box->transform().rotation(), boxTurn)), 1.0f, 1e-5f);
}

TEST_F(LevelScenesTest, LoadDuringARunningLevelOnlyResetsTheCounter) {
    enterLevel(3);
    start();
    frames(30);
    // The running state is what makes this load differ from the idle one above; without it the
    // truck and cargo would go to the marks.
    ASSERT_TRUE(rig.watch->sg);
    // Far from level 4's marks at x = 40, so a placement that should not happen cannot stay within
    // the tolerance.
    rig.truck->transform().setPosition({-40, 3, -40});
    rig.box->transform().setPosition({-40, 6, -40});
    rig.startButton->setActive(false);
    rig.restartButton->setActive(true);
    engine.scenes().loadScene(4);
    engine.tick(0);
    EXPECT_FLOAT_EQ(rig.watch->counter, 0.0f);
    EXPECT_NEAR(glm::distance(rig.truck->transform().position(), Vec3(-40, 3, -40)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(rig.box->transform().position(), Vec3(-40, 6, -40)), 0.0f, 1e-3f);
    EXPECT_FALSE(rig.startButton->activeSelf());
    EXPECT_TRUE(rig.restartButton->activeSelf());
}

TEST_F(LevelScenesTest, LevelWithoutCargoMarkerLeavesTheCargoAlone) {
    enterLevel(3);
    // Set after level 3 is built, as the builder reads it on each build; only the scene loaded
    // next lacks the marker.
    withoutBoxMark = true;
    // Idle in level 3 the cargo has lost its body, so this is null and the check below says that
    // the load has not added one. With no body the cargo does not fall either.
    auto* body = rig.box->getComponent<RigidBody>();
    auto* collider = rig.box->getComponent<BoxCollider>();
    Vec3 boxAt = rig.box->transform().position();
    engine.scenes().loadScene(4);
    engine.tick(0);
    EXPECT_EQ(rig.box->getComponent<RigidBody>(), body);
    EXPECT_EQ(rig.box->getComponent<BoxCollider>(), collider);
    EXPECT_NEAR(glm::distance(rig.box->transform().position(), boxAt), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(rig.truck->transform().position(), truckMarkAt(4)), 0.0f, 1e-4f);
}

// ---- The renewal of the cargo's physics ----

struct RenewCase {
    const char* name;
    bool body;
    bool collider;
    bool bodyAfter;  // after the frame of the load
    bool oldBodyKept;
};

class CargoRenewal : public LevelScenesTest, public ::testing::WithParamInterface<RenewCase> {};

TEST_P(CargoRenewal, LeavesOneFreshColliderAndABodyOnlyWhereTheRulesAllow) {
    const RenewCase& c = GetParam();
    ASSERT_TRUE(engine.scenes().loadNow(0));
    load(1);
    // Shape the cargo as the case asks.
    if (!c.body) rig.box->removeComponent(rig.box->getComponent<RigidBody>());
    if (!c.collider) rig.box->removeComponent(rig.box->getComponent<BoxCollider>());
    // Removals take effect at the end of a frame, so the old components may be noted only after
    // this one.
    frame();
    RigidBody* oldBody = rig.box->getComponent<RigidBody>();
    BoxCollider* oldCollider = rig.box->getComponent<BoxCollider>();
    // The id is compared instead of the address, because a new collider may be allocated where the
    // old one was freed. Without an old collider the id is empty, and the new one must differ from
    // that too.
    ComponentId oldColliderId = oldCollider ? oldCollider->id() : ComponentId{};
    errors.clear();
    load(3);
    frame();  // removals asked for during the load go at the end of the next frame
    ASSERT_NE(rig.box->getComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(rig.box->getComponent<BoxCollider>()->id() == oldColliderId);
    // Counted over the whole component list, since getComponent returns a single match and would
    // hide a second one.
    int colliders = 0, bodies = 0;
    for (const auto& comp : rig.box->components()) {
        colliders += dynamic_cast<BoxCollider*>(comp.get()) != nullptr;
        bodies += dynamic_cast<RigidBody*>(comp.get()) != nullptr;
    }
    EXPECT_EQ(colliders, 1);
    EXPECT_EQ(bodies, c.bodyAfter ? 1 : 0);
    if (c.oldBodyKept) {
        EXPECT_EQ(rig.box->getComponent<RigidBody>(), oldBody);
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The start gives the cargo its body back.
    frame();
    // The panel can be pressed now: since the load, one frame has shown it and another has started
    // it.
    start();
    frame();
    EXPECT_NE(rig.box->getComponent<RigidBody>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, CargoRenewal,
                         ::testing::Values(RenewCase{"BodyAndCollider", true, true, false, false},
                                           RenewCase{"ColliderOnly", false, true, true, false},
                                           RenewCase{"BodyOnly", true, false, true, true},
                                           RenewCase{"Neither", false, false, true, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LevelScenesTest, RunningLevelKeepsExactlyOneBodyOnTheCargo) {
    enterLevel(3);
    // The load into the idle level took the body away, so whatever is counted below was added
    // after the start.
    ASSERT_EQ(rig.box->getComponent<RigidBody>(), nullptr);
    rig.panelLogic->boxx = nullptr;  // only the rig's own rule gives the body now
    start();
    // Twenty frames, because a rule that adds a body without looking for one would pass the first
    // frame and fail the second.
    for (int i = 0; i < 20; ++i) {
        frame();
        int bodies = 0;
        for (const auto& comp : rig.box->components())
            bodies += dynamic_cast<RigidBody*>(comp.get()) != nullptr;
        ASSERT_EQ(bodies, 1) << "frame " << i;
    }
}

// ---- Per-frame rules of the rig and the watch ----

class OutsideTheMenus : public LevelScenesTest, public ::testing::WithParamInterface<int> {};

TEST_P(OutsideTheMenus, CameraIsEnabledTheSpinStoppedAndThePanelShownWhileIdle) {
    // Scene 0 is reached with the rig alive from a level menu: it counts as a level scene.
    enterLevel(GetParam());
    // All three are set against the rule, so a single frame has to put each of them right.
    rig.camera->getComponent<Camera>()->setEnabled(false);
    rig.camera->getComponent<mainCameraRotation>()->setEnabled(true);
    rig.panel->setActive(false);
    frame();
    EXPECT_TRUE(rig.camera->getComponent<Camera>()->enabled());
    EXPECT_FALSE(rig.camera->getComponent<mainCameraRotation>()->enabled());
    EXPECT_TRUE(rig.panel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Indices, OutsideTheMenus, ::testing::Values(0, 3, 6, 9));

TEST_F(LevelScenesTest, StartHidesThePanelForGoodBecauseTheWatchCopiesTheFlagFirst) {
    enterLevel(3);
    start();
    // The press itself hides the panel, before any frame has run.
    EXPECT_FALSE(rig.panel->activeSelf());
    // The rig shows the panel while the watch reports an idle level. If the rig ran before the
    // watch had copied the start flag, the panel would be back after this frame.
    frame();
    EXPECT_TRUE(rig.watch->sg);
    EXPECT_FALSE(rig.panel->activeSelf());
    EXPECT_TRUE(controller().inputEnabled);
    EXPECT_TRUE(controller().touchControls);
    EXPECT_TRUE(controller().wheelSteering);
    // Children 0 and 1 are Steering and Pedals, both built inactive, so the start must have
    // switched them on.
    EXPECT_TRUE(rig.canvas->child(0)->activeSelf());
    EXPECT_TRUE(rig.canvas->child(1)->activeSelf());
    EXPECT_TRUE(rig.countdown->activeSelf());
}

TEST_F(LevelScenesTest, IdleHoldsTheTruckStillAndTakesNoInput) {
    enterLevel(3);
    auto* body = rig.truck->getComponent<RigidBody>();
    rig.countdown->getComponent<Text>()->text = "41";
    for (int i = 0; i < 5; ++i) {
        // Set again in every round, since the frame before has already cleared both; the rule must
        // hold in each idle frame, not just once.
        body->setVelocity({3, 0, 4});
        controller().inputEnabled = true;
        frame();
        // Compared exactly: the truck is stopped, not slowed down.
        EXPECT_EQ(body->velocity(), Vec3(0.0f));
        EXPECT_FALSE(controller().inputEnabled);
    }
    EXPECT_EQ(rig.countdown->getComponent<Text>()->text, "41");
    EXPECT_FLOAT_EQ(rig.watch->counter, 0.0f);
}

struct AxisCase {
    float horizontal;
    float vertical;
    bool touchAfter;
};

class FullPushSwitchesTouchOff : public LevelScenesTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(FullPushSwitchesTouchOff, OnlyAFullPositivePushCounts) {
    enterLevel(3);
    start();
    frame();
    // Set by hand so the outcome depends on the axes of this one frame alone.
    controller().touchControls = true;
    engine.input().setAnalog("Horizontal", GetParam().horizontal);
    engine.input().setAnalog("Vertical", GetParam().vertical);
    frame();
    EXPECT_EQ(controller().touchControls, GetParam().touchAfter);
}

// One axis at exactly 1 is enough, even with the other at -1. A push of -1 does not count by its
// size, and 0.99 on both axes falls short.
INSTANTIATE_TEST_SUITE_P(Axes, FullPushSwitchesTouchOff,
                         ::testing::Values(AxisCase{1.0f, 0.0f, false}, AxisCase{0.0f, 1.0f, false},
                                           AxisCase{-1.0f, 0.0f, true}, AxisCase{0.0f, -1.0f, true},
                                           AxisCase{0.99f, 0.99f, true}, AxisCase{-1.0f, 1.0f, false}));

// ---- Countdown lengths and top speed per scene index ----

struct StartCase {
    // Several entries play one level after another. The countdown follows the last level, while
    // the top speed may stem from an earlier one: {7, 3} ends with 60 seconds but keeps 25.
    std::vector<int> starts;  // scene indices started in, in order, with one rig
    float timerCount;
    float kp;
};

class StartSettings : public LevelScenesTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartSettings, CountdownAndTopSpeedFollowTheSceneIndex) {
    ASSERT_TRUE(engine.scenes().loadNow(0));
    load(1);
    for (int level : GetParam().starts) {
        // The level before has not been finished, so a second arrival happens during a running
        // level and start() is pressed again there.
        arrive(level);
        start();
        frame();
        EXPECT_FALSE(rig.panel->activeSelf());
    }
    EXPECT_FLOAT_EQ(rig.watch->timerCount, GetParam().timerCount);
    EXPECT_FLOAT_EQ(governor().kp, GetParam().kp);
}

INSTANTIATE_TEST_SUITE_P(Indices, StartSettings,
                         ::testing::Values(StartCase{{3}, 60, 10}, StartCase{{4}, 60, 10},
                                           StartCase{{5}, 90, 10}, StartCase{{6}, 90, 10},
                                           StartCase{{7}, 150, 25}, StartCase{{8}, 150, 25},
                                           StartCase{{9}, 150, 25},
                                           // Outside the levels nothing changes.
                                           StartCase{{0}, 60, 10}, StartCase{{5, 0}, 90, 10},
                                           // The truck keeps its top speed across levels.
                                           StartCase{{7, 3}, 60, 25}, StartCase{{9, 6}, 90, 25}));

TEST_F(LevelScenesTest, StartDoesNotResetTheElapsedCounter) {
    enterLevel(4);
    // Stands for time already spent. The load puts the counter back to zero, the start does not,
    // so it must go on from 20.
    rig.watch->counter = 20;
    start();
    frame();
    EXPECT_GT(rig.watch->counter, 20.0f);
}

// ---- Time-out ----

struct TimeoutCase {
    int level;
    int timeoutFrame;  // the first running frame with less than one whole second left, at 0.25 s a frame
    const char* firstDisplay;
};

class Timeout : public LevelScenesTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(Timeout, EndsOnTheFirstFrameWithLessThanOneWholeSecondLeft) {
    const TimeoutCase& c = GetParam();
    enterLevel(c.level);
    dt = 0.25f;  // exact in binary: the frame of the time-out is exact too
    Text& display = *rig.countdown->getComponent<Text>();
    start();
    frame();
    EXPECT_EQ(display.text, c.firstDisplay);
    // Frame 1 has run above, so the loop covers frames 2 up to the last one before the time-out.
    for (int f = 2; f < c.timeoutFrame; ++f) frame();
    ASSERT_TRUE(rig.watch->sg);
    EXPECT_EQ(display.text, "1");
    EXPECT_FALSE(rig.panel->activeSelf());
    frame();
    EXPECT_FALSE(rig.watch->sg);
    // The panel's flag has to fall together with the watch's copy, or the next frame would copy it
    // back and the level would run on.
    EXPECT_FALSE(rig.panelLogic->startGame);
    EXPECT_EQ(display.text, "0");
    EXPECT_TRUE(rig.panel->activeSelf());
    // The time-out leaves the same buttons as the finish: restart shown, start hidden.
    EXPECT_FALSE(rig.startButton->activeSelf());
    EXPECT_TRUE(rig.restartButton->activeSelf());
    // Idle again: the clock holds and the display keeps its last value.
    float counter = rig.watch->counter;
    frames(4);
    EXPECT_FLOAT_EQ(rig.watch->counter, counter);
    EXPECT_EQ(display.text, "0");
}

INSTANTIATE_TEST_SUITE_P(Lengths, Timeout,
                         ::testing::Values(TimeoutCase{3, 237, "59"}, TimeoutCase{5, 357, "89"},
                                           TimeoutCase{8, 597, "149"}));

// ---- Pause view ----

TEST_F(LevelScenesTest, PauseViewShowsResumeAndTheLevelKeepsRunning) {
    enterLevel(3);
    start();
    frame();
    float before = rig.watch->counter;
    // A toggle: it opens the panel here and closes it on the next call. It leaves the start flag
    // alone, so the clock and the truck's input go on behind the open panel.
    rig.watch->menuActivation();
    EXPECT_TRUE(rig.panel->activeSelf());
    EXPECT_EQ(rig.startLabel->getComponent<Text>()->text, "Resume Game");
    frames(3);
    EXPECT_TRUE(rig.watch->sg);
    EXPECT_TRUE(rig.panelLogic->startGame);
    EXPECT_GT(rig.watch->counter, before);
    EXPECT_TRUE(controller().inputEnabled);
    // The rig hides nothing while the level runs, so the panel stays until it is toggled or the
    // start button is pressed.
    EXPECT_TRUE(rig.panel->activeSelf());
    rig.watch->menuActivation();
    EXPECT_FALSE(rig.panel->activeSelf());
    frame();
    EXPECT_FALSE(rig.panel->activeSelf());
    // Resume by the relabelled start button: same length, counter not reset.
    rig.watch->menuActivation();
    float counter = rig.watch->counter;
    start();
    frame();
    EXPECT_FALSE(rig.panel->activeSelf());
    EXPECT_GT(rig.watch->counter, counter);
    EXPECT_EQ(rig.startLabel->getComponent<Text>()->text, "Resume Game");
}

TEST_F(LevelScenesTest, PauseViewHiddenWhileIdleComesBackNextFrame) {
    enterLevel(3);
    ASSERT_TRUE(rig.panel->activeSelf());
    rig.watch->menuActivation();
    EXPECT_FALSE(rig.panel->activeSelf());
    // The idle rule of the rig shows the panel again, so the toggle cannot keep it hidden before
    // the start.
    frame();
    EXPECT_TRUE(rig.panel->activeSelf());
    // This call closed the panel instead of opening it, and the label keeps its first text.
    EXPECT_EQ(rig.startLabel->getComponent<Text>()->text, "Start");
}

// ---- Navigation ----

struct NavCase {
    const char* name;
    int from;
    void (*action)(panelScript&);  // a plain function: member pointers trip the sanitizer build
    int to;
};

void next(panelScript& p) {
    p.next();
}
void prev(panelScript& p) {
    p.prev();
}
void restartGame(panelScript& p) {
    p.restartGame();
}
void goToForestMenu(panelScript& p) {
    p.goToForestMenu();
}

class Navigation : public LevelScenesTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(Navigation, LoadsOneSecondAfterThePressBehindTheLoadingImage) {
    const NavCase& c = GetParam();
    enterLevel(c.from);
    c.action(*rig.panelLogic);
    EXPECT_TRUE(rig.loading->activeSelf());
    // Checked just before and just after the full second, at 0.95 and 1.05, which leaves about
    // three frames on either side for rounding in the summed steps.
    waitSeconds(0.95f);
    EXPECT_EQ(index(), c.from);
    EXPECT_TRUE(rig.loading->activeSelf());
    waitSeconds(0.1f);
    // For the restart both indices are equal, so this cannot prove a reload; the restart test
    // further down checks its effects.
    EXPECT_EQ(index(), c.to);
}

// The way back leads to menu 1 from levels 3 and 6, and to menu 2 from 7, 9 and 0. Going to the
// previous scene from level 3 ends in menu 2, as it just takes the index below.
INSTANTIATE_TEST_SUITE_P(
    Moves, Navigation,
    ::testing::Values(NavCase{"NextFrom3", 3, &next, 4}, NavCase{"NextFrom8", 8, &next, 9},
                      NavCase{"PrevFrom5", 5, &prev, 4}, NavCase{"PrevFrom3", 3, &prev, 2},
                      NavCase{"RestartIn6", 6, &restartGame, 6}, NavCase{"BackFrom3", 3, &goToForestMenu, 1},
                      NavCase{"BackFrom6", 6, &goToForestMenu, 1},
                      NavCase{"BackFrom7", 7, &goToForestMenu, 2},
                      NavCase{"BackFrom9", 9, &goToForestMenu, 2},
                      NavCase{"BackFrom0", 0, &goToForestMenu, 2}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LevelScenesTest, NextOrPreviousWaitsForTheStartButton) {
    enterLevel(3);
    start();
    frame();
    rig.panelLogic->startGame = false;  // as a finish does
    // Lets the watch copy the cleared flag, so the coming load meets an idle level and places the
    // truck.
    frame();
    rig.panelLogic->next();
    // The load comes due after about 60 of these 63 frames; the rest give the rig time to show the
    // panel.
    waitSeconds(1.05f);
    EXPECT_EQ(index(), 4);
    EXPECT_FALSE(rig.loading->activeSelf());
    EXPECT_TRUE(rig.panel->activeSelf());
    EXPECT_TRUE(rig.startButton->activeSelf());
    EXPECT_NEAR(glm::distance(rig.truck->transform().position(), truckMarkAt(4)), 0.0f, 0.5f);
}

TEST_F(LevelScenesTest, NextFromTheLastLevelAsksForAMissingScene) {
    enterLevel(9);
    rig.panelLogic->next();
    waitSeconds(1.05f);
    // Index 10 is not in the scene list, so the load fails: the current scene stays, an error is
    // reported and the loading image is taken away again.
    EXPECT_EQ(index(), 9);
    EXPECT_FALSE(rig.loading->activeSelf());
    EXPECT_FALSE(errors.empty());
}

TEST_F(LevelScenesTest, PrevIntoALevelMenuKeepsTheRigAlivePassive) {
    enterLevel(3);
    rig.panelLogic->prev();
    waitSeconds(1.05f);
    ASSERT_EQ(index(), 2);
    EXPECT_EQ(rigsBuilt, 2);  // the menu's data builds its copy, which goes at once
    // Finding this truck by name, and not the copy's, confirms that the older rig is the one kept.
    EXPECT_EQ(engine.scenes().findByName("Truck"), rig.truck);
    EXPECT_EQ(engine.scenes().persistentRoots().size(), 7u);  // the one rig's seven roots
    EXPECT_FALSE(rig.panel->activeSelf());
}

TEST_F(LevelScenesTest, RestartStartsTheLevelAgainWithoutAPress) {
    enterLevel(5);
    start();
    frames(120);
    rig.panelLogic->startGame = false;  // finished
    frame();
    // Moved far from the mark at (50, 2, 5), so only a new placement can bring it back there.
    rig.truck->transform().setPosition({100, 2, 100});
    rig.panelLogic->restartGame();
    waitSeconds(1.05f);
    EXPECT_EQ(index(), 5);
    // start() is not called after the reload; the restart itself has set the flag.
    EXPECT_TRUE(rig.panelLogic->startGame);
    EXPECT_FALSE(rig.panel->activeSelf());
    EXPECT_FALSE(rig.loading->activeSelf());
    EXPECT_FLOAT_EQ(rig.watch->timerCount, 90.0f);
    EXPECT_NEAR(glm::distance(rig.truck->transform().position(), truckMarkAt(5)), 0.0f, 0.5f);
    // About three frames have passed since the load, some 0.05 seconds, while the two seconds
    // played before would fail this.
    EXPECT_LT(rig.watch->counter, 0.2f);
    EXPECT_TRUE(rig.watch->sg);
}

TEST_F(LevelScenesTest, BackDestroysTheRigAndTheMenuBuildsAFreshOne) {
    enterLevel(5);
    rig.rig->l1 = rig.rig->l3 = true;
    // Taken before the press, because buildRig overwrites rig as soon as the new menu scene is
    // built.
    ObjectId oldRig = rig.root->id();
    rig.panelLogic->goToForestMenu();
    waitSeconds(1.05f);
    EXPECT_EQ(index(), 1);
    EXPECT_EQ(engine.scenes().find(oldRig), nullptr);
    EXPECT_EQ(rigsBuilt, 2);
    EXPECT_EQ(engine.scenes().persistentRoots().size(), 7u);
    // rig now names the fresh rig, as the old id no longer finds an object, so none of the
    // progress set above may appear here.
    for (bool flag :
         {rig.rig->l1, rig.rig->l2, rig.rig->l3, rig.rig->l4, rig.rig->l5, rig.rig->l6, rig.rig->l7})
        EXPECT_FALSE(flag);
}

TEST_F(LevelScenesTest, TwoNextPressesInsideOneSecondEachReadTheIndexWhenTheyFire) {
    enterLevel(3);
    rig.panelLogic->next();
    waitSeconds(0.5f);
    rig.panelLogic->next();
    waitSeconds(0.55f);
    // At 1.05 seconds only the first press has fired. The second, made at 0.5, fires at about 1.5
    // and then reads index 4, so it leads to 5; had it read the index when pressed, it would load
    // 4 again.
    EXPECT_EQ(index(), 4);
    waitSeconds(0.5f);
    EXPECT_EQ(index(), 5);
}

TEST_F(LevelScenesTest, TwoNextPressesInOneFrameLoadTheSameScene) {
    enterLevel(3);
    rig.panelLogic->next();
    rig.panelLogic->next();
    // Both calls come due in the same frame, and each still reads index 3 because the load waits
    // for a tick. Both ask for 4.
    waitSeconds(1.5f);
    EXPECT_EQ(index(), 4);
}

// ---- Finish line ----

struct FinishCase {
    int level;
    int flag;  // 1..7, or 0 for none
};

class FinishFlags : public LevelScenesTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishFlags, TheTruckSetsTheFlagOfTheSceneIndexOnly) {
    const FinishCase& c = GetParam();
    // Menu scenes build no finish line, so the case for index 2 first enters level 3 and then
    // moves to the menu with the rig alive.
    enterLevel(c.level == 2 ? 3 : c.level);
    if (c.level == 2) {
        // A finish line reached in a level menu: build one by hand there.
        load(2);
        finish = engine.scenes().createObject("Finish")->addComponent<finishLineScript>();
        // Gives the new component a frame to start before the trigger is called by hand.
        frame();
    }
    start();
    frame();
    finish->onTriggerEnter(*rig.truck);
    finish->onTriggerEnter(*rig.truck);  // twice: nothing adds up
    bool flags[] = {rig.rig->l1, rig.rig->l2, rig.rig->l3, rig.rig->l4,
                    rig.rig->l5, rig.rig->l6, rig.rig->l7};
    // Flag n belongs to index n + 2, so level 3 sets the first and level 9 the seventh. With 0 no
    // i + 1 matches, and all seven must stay false.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(flags[i], c.flag == i + 1) << "l" << i + 1;
    // These hold for indices 0 and 2 as well: the run ends and the buttons change even where no
    // flag belongs to the scene.
    EXPECT_FALSE(rig.panelLogic->startGame);
    EXPECT_TRUE(rig.nextButton->activeSelf());
    EXPECT_FALSE(rig.startButton->activeSelf());
    EXPECT_TRUE(rig.restartButton->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Indices, FinishFlags,
                         ::testing::Values(FinishCase{3, 1}, FinishCase{4, 2}, FinishCase{5, 3},
                                           FinishCase{6, 4}, FinishCase{7, 5}, FinishCase{8, 6},
                                           FinishCase{9, 7}, FinishCase{0, 0}, FinishCase{2, 0}));

TEST_F(LevelScenesTest, FinishStopsTheClockAndKeepsTheDisplay) {
    enterLevel(3);
    start();
    frames(90);
    finish->onTriggerEnter(*rig.truck);
    EXPECT_TRUE(rig.panel->activeSelf());
    // The trigger clears the panel's flag, and the watch follows in this frame; the clock counts
    // as stopped only from here on.
    frame();
    EXPECT_FALSE(rig.watch->sg);
    // A copy of the text, not a reference, or it would change along with the display and the
    // comparison would prove nothing.
    std::string shown = rig.countdown->getComponent<Text>()->text;
    float counter = rig.watch->counter;
    frames(30);
    EXPECT_EQ(rig.countdown->getComponent<Text>()->text, shown);
    EXPECT_FLOAT_EQ(rig.watch->counter, counter);
    EXPECT_FALSE(controller().inputEnabled);
    // The next-level button stays on the panel in the next level too.
    rig.panelLogic->next();
    waitSeconds(1.05f);
    // Going on to the next level does not hide the button again.
    EXPECT_TRUE(rig.nextButton->activeSelf());
}

TEST_F(LevelScenesTest, OnlyTheTruckCountsAtTheFinish) {
    enterLevel(4);
    start();
    frame();
    // The cargo passes through the same trigger, so the finish has to tell the two apart by the
    // object it is given.
    finish->onTriggerEnter(*rig.box);
    EXPECT_TRUE(rig.panelLogic->startGame);
    EXPECT_FALSE(rig.panel->activeSelf());
    EXPECT_FALSE(rig.rig->l2);
    EXPECT_FALSE(rig.nextButton->activeSelf());
}

TEST_F(LevelScenesTest, FinishCountsWithTheCargoLost) {
    enterLevel(7);
    start();
    frame();
    rig.box->transform().setPosition({300, -20, 300});  // far off the truck, on the ground somewhere
    // Inactive as well as far away: the finish must neither look for the cargo nor demand that it
    // be near.
    rig.box->setActive(false);
    finish->onTriggerEnter(*rig.truck);
    EXPECT_TRUE(rig.rig->l5);
    EXPECT_FALSE(rig.panelLogic->startGame);
}

TEST_F(LevelScenesTest, FinishLineKeepsTheRigCanvasShown) {
    enterLevel(3);
    rig.canvas->setActive(false);
    frame();
    EXPECT_TRUE(rig.canvas->activeSelf());
    // Nothing in the fixture hands the button to the finish line; it has to find it in the rig,
    // although the button is inactive.
    EXPECT_EQ(finish->nnextLevel, rig.nextButton);
}

TEST_F(LevelScenesTest, AnyParticleHitMarksTheFinishTarget) {
    GameObject* target = engine.scenes().createObject("Banner");
    auto* marker = target->addComponent<finishParticleScript>();
    GameObject* other = engine.scenes().createObject("Sparks");
    EXPECT_FALSE(marker->x);
    marker->onParticleHit(*other);
    EXPECT_TRUE(marker->x);
}

// ---- Ground rule ----

TEST_F(LevelScenesTest, CargoOnTheGroundReloadsTheSceneOneSecondLater) {
    enterLevel(6);
    start();
    frame();
    rig.truck->transform().setPosition({-30, 2, -30});
    // Only the other object is filled in, as the ground rule is called without a real contact.
    Collision touch;
    touch.other = rig.box;
    ground->onCollisionEnter(touch);
    ground->onCollisionEnter(touch);  // a second contact asks again
    // Taken after the contacts: they must not rebuild the scene themselves, only ask for it one
    // second ahead.
    int builds = levelBuilds;
    waitSeconds(0.95f);
    EXPECT_EQ(levelBuilds, builds);
    waitSeconds(0.1f);
    EXPECT_EQ(levelBuilds, builds + 1);  // the scene was built again
    EXPECT_EQ(index(), 6);
    // A plain reload: the level runs on, the truck stays, only the counter restarts.
    EXPECT_TRUE(rig.watch->sg);
    EXPECT_LT(rig.watch->counter, 0.1f);
    // Only x is compared, since a truck in a running level is free to fall. An idle load would
    // have put it at x = 60.
    EXPECT_NEAR(rig.truck->transform().position().x, -30.0f, 0.5f);
    waitSeconds(1.5f);
    EXPECT_EQ(levelBuilds, builds + 1);  // both calls came due in one frame: one reload
}

TEST_F(LevelScenesTest, OtherObjectsOnTheGroundDoNothing) {
    enterLevel(6);
    Collision touch;
    touch.other = rig.truck;
    ground->onCollisionEnter(touch);
    int builds = levelBuilds;
    // Half a second longer than the delay of the reload, so one that was wrongly asked for would
    // have happened by now.
    waitSeconds(1.5f);
    EXPECT_EQ(levelBuilds, builds);
}

}  // namespace
