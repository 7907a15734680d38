// A small level scene built in code: the controller, its records, a truck with cargo, five levels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/SettingsKeys.h"
#include "levels/AI.h"
#include "levels/retainInformation.h"
#include "levels/truckMaxSpeedControl.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/EngineFixture.h"

namespace levelstest {

// Frame time that adds up exactly in float, so countdown frames can be named precisely.
constexpr float kDt = 1.0f / 64.0f;

// Builds a complete level scene in code and gives tests short helpers to step it and read its
// state. A test sets the store, and if needed buttonsCreatedOpen, before load(), which installs
// the builder, loads the scene and runs its first frame. The builder wires the controller and the
// records to the same objects that the helpers later find by name. Log lines are collected for the
// whole test, so requests that leave only a line behind can be counted.
class LevelScene : public ::testing::Test {
protected:
    bh::Engine engine{bh::EngineOptions{}};
    std::vector<std::string> log;
    AI* ai = nullptr;
    retainInformation* records = nullptr;
    int sceneIndex = 1;
    bool buttonsCreatedOpen = false;  // b2..b5 created interactable

    void SetUp() override {
        bh::setLogSink([this](std::string_view l) { log.emplace_back(l); });
    }
    // The sink writes into this fixture's log, so it must be removed before the members are
    // destroyed.
    void TearDown() override { bh::setLogSink({}); }

    // Seeds the store, then loads the fixture as scene `index` and runs the first frame.
    void load(int index = 1) {
        sceneIndex = index;
        engine.scenes().setSceneList({"menu", "levels one", "levels two", "other"});
        // The builder runs again on every load, so a test that reloads a level gets new objects,
        // and ai and records then point to the newest ones. Scene 0 stays empty and leaves both
        // pointers as they were.
        engine.scenes().setBuilder([this](int i, bh::SceneManager& s) {
            if (i != 0) build(s);
            return true;
        });
        // The scene is built inside loadNow, so the references are all set before the first frame
        // runs.
        ASSERT_TRUE(engine.scenes().loadNow(index));
        frame();
    }

    // Passing true finds inactive objects too, which the hidden panels and the timer depend on.
    bh::GameObject* named(const std::string& name) { return engine.scenes().findByName(name, true); }
    bh::GameObject* make(bh::SceneManager& s, const std::string& name, bh::GameObject* parent = nullptr,
                         bool active = true) {
        bh::GameObject* o = s.createObject(name, parent);
        o->setActive(active);
        return o;
    }

    void build(bh::SceneManager& s) {
        bh::GameObject* brains = make(s, "brains");
        brains->setTag("brains");
        ai = brains->addComponent<AI>();
        records = brains->addComponent<retainInformation>();

        bh::GameObject* car = make(s, "car");
        car->setTag("car");
        car->addComponent<bh::RigidBody>();
        car->addComponent<bh::VehicleController>();
        car->addComponent<truckMaxSpeedControl>();
        bh::GameObject* boxes = make(s, "boxes", car);
        // The crates are children of "boxes", which itself hangs under the car, and each has a
        // body of its own.
        for (int i = 0; i < 2; ++i) make(s, "box" + std::to_string(i), boxes)->addComponent<bh::RigidBody>();

        bh::GameObject* ui = make(s, "ui");
        ui->addComponent<bh::Canvas>();
        bh::GameObject* controls = make(s, "controls");
        controls->addComponent<bh::Canvas>();
        bh::GameObject* timer = make(s, "timer", ui, false);
        timer->addComponent<bh::Text>();
        bh::GameObject* starting = make(s, "starting", ui);
        bh::GameObject* buttons[5];
        for (int i = 0; i < 5; ++i) {
            buttons[i] = make(s, "b" + std::to_string(i + 1), starting);
            // Only b1 starts open unless the test asked otherwise. Opening b2 to b5 from the start
            // lets a test see whether something closes them.
            buttons[i]->addComponent<bh::Button>()->interactable = i == 0 || buttonsCreatedOpen;
        }
        bh::GameObject* score = make(s, "score", ui);
        score->setTag("score");
        score->addComponent<bh::Text>();

        ai->car = car;
        ai->boxes = boxes;
        ai->timer = timer;
        ai->starting = starting;
        ai->ctrlCnvs = controls;
        ai->extra = brains;
        ai->carCamera = make(s, "carCamera", nullptr, false);
        ai->loadingImg = make(s, "loadingImg", ui, false);
        ai->loadingImg2 = make(s, "loadingImg2", ui, false);
        ai->gameOverPanel = make(s, "gameOverPanel", ui, false);
        ai->levelCompletePanel = make(s, "levelCompletePanel", ui, false);
        ai->rateUspanel = make(s, "rateUspanel", ui, false);
        ai->instPanel = make(s, "instPanel", ui, false);
        ai->exitpanel = make(s, "exitpanel", ui, false);
        // Pointers to the controller's five level fields, so that one loop can create the levels
        // and fill the fields.
        bh::GameObject** levels[5] = {&ai->l1, &ai->l2, &ai->l3, &ai->l4, &ai->l5};
        for (int i = 0; i < 5; ++i) {
            bh::GameObject* level = make(s, "l" + std::to_string(i + 1));
            // The levels stand 100 m apart, so a position tells which one was chosen. Level 3 lies
            // at x = 300 and its marker at (300, 2, 5), turned by 180 degrees.
            level->transform().localPosition = bh::Vec3(100.0f * (i + 1), 0, 0);
            bh::GameObject* marker = make(s, "start" + std::to_string(i + 1), level);
            marker->transform().localPosition = bh::Vec3(0, 2, 5);
            marker->transform().localRotation = bh::quatFromEulerDegrees(bh::Vec3(0, 90.0f * i, 0));
            // Must come after the marker: the marker is child 0 and the hidden content child 1.
            make(s, "content" + std::to_string(i + 1), level, false);
            *levels[i] = level;
        }
        // The records refer to the same buttons as the starting panel, so a change made through
        // either is seen by interactable().
        records->b1 = buttons[0];
        records->b2 = buttons[1];
        records->b3 = buttons[2];
        records->b4 = buttons[3];
        records->b5 = buttons[4];
    }

    void frame(float dt = kDt) { engine.tick(dt); }
    void frames(int n, float dt = kDt) { bh::test::stepFrames(engine, n, dt); }
    // Steps with kDt, 64 of which make exactly one second.
    void seconds(float s) { bh::test::stepSeconds(engine, s, kDt); }

    bh::SettingsStore& store() { return engine.settings(); }
    // This helper and those below dereference the object without a check, so they may be used only
    // after load() and with names that build() creates.
    bh::VehicleController& vehicle() { return *named("car")->getComponent<bh::VehicleController>(); }
    bh::RigidBody& body(const std::string& name) { return *named(name)->getComponent<bh::RigidBody>(); }
    bool kinematic(const std::string& name) { return body(name).isKinematic(); }
    bool active(const std::string& name) { return named(name)->activeSelf(); }
    // Reads the text even while the timer object is hidden.
    std::string label() { return named("timer")->getComponent<bh::Text>()->text; }
    bool interactable(int button) {
        return named("b" + std::to_string(button))->getComponent<bh::Button>()->interactable;
    }
    // Counts whole lines, leading space included, since the start of the test. A test interested
    // in one action should compare the count before and after it.
    int adRequests() const {
        return static_cast<int>(std::count(log.begin(), log.end(), " show interstitial"));
    }
    float runningTime() { return ai->x; }
};

}  // namespace levelstest
