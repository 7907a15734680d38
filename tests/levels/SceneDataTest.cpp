// The two level scenes as shipped: the wiring the controller, the records and the sensors rely on.
#include <gtest/gtest.h>

#include <string>

#include "common/SettingsKeys.h"
#include "levels/AI.h"
#include "levels/collisionDetection.h"
#include "levels/retainInformation.h"
#include "levels/triggerDetect.h"
#include "levels/truckMaxSpeedControl.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Terrain.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/EngineFixture.h"

namespace {

// Runs the shipped scenes themselves, so a failure here points to the scene data and not to a
// fixture. A failed ASSERT in SetUp() skips the test body, so the tests may use ai without
// checking it.
class LevelSceneData : public ::testing::TestWithParam<int> {
protected:
    bh::Engine engine{bh::test::shippedGame("levels")};
    AI* ai = nullptr;

    void SetUp() override {
        ASSERT_TRUE(engine.start());
        // Not a first run: buttons keep the flags they were created with.
        engine.settings().setInt(keys::levelRecord(1), 0);
        // The load is only requested here, so the lookup by tag has to wait for the two ticks.
        engine.scenes().loadScene(GetParam());
        engine.tick(1.0f / 60.0f);  // the load
        engine.tick(1.0f / 60.0f);  // the starts
        ASSERT_EQ(engine.scenes().currentIndex(), GetParam());
        bh::GameObject* brains = engine.scenes().findWithTag("brains");
        ASSERT_NE(brains, nullptr);
        ai = brains->getComponent<AI>();
        ASSERT_NE(ai, nullptr);
    }
};

TEST_P(LevelSceneData, ControllerReferencesAreAllSet) {
    // Going through the registered fields means that a new public object reference is checked
    // without touching this test. Component pointers are not GameObjects, so they are listed one
    // by one below.
    for (const bh::FieldInfo* f : bh::Registry::instance().of<AI>().allFields()) {
        if (!f->isPublic || f->kind != bh::FieldKind::Object) continue;
        EXPECT_NE(std::get<bh::GameObject*>(f->get(*ai)), nullptr) << f->name;
    }
    EXPECT_NE(ai->display, nullptr);
    EXPECT_NE(ai->crbdy, nullptr);
    EXPECT_NE(ai->carScript, nullptr);
    EXPECT_NE(ai->rtInfo, nullptr);
    EXPECT_NE(ai->ctrlCanvas, nullptr);
    EXPECT_NE(ai->trSpeed, nullptr);
    EXPECT_EQ(ai->rtInfo->gameObject().getComponent<AI>(), ai) << "the records sit beside the controller";
}

// On a later visit a count of 0 leaves a button as it was created, so one shipped open would offer
// a level that has not been earned.
TEST_P(LevelSceneData, LockedLevelButtonsAreCreatedNotInteractable) {
    retainInformation& r = *ai->rtInfo;
    bh::GameObject* buttons[] = {r.b1, r.b2, r.b3, r.b4, r.b5};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(buttons[i], nullptr);
        auto* b = buttons[i]->getComponent<bh::Button>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->interactable, i == 0) << "b" << i + 1;
        ASSERT_EQ(b->onClick.size(), 1u);
        EXPECT_EQ(b->onClick[0].operation, "allButtons");
        // The argument picks the level, so b3 has to pass 3; a swapped number would start another
        // level than the button shows.
        EXPECT_EQ(b->onClick[0].arg.intValue, i + 1);
    }
}

TEST_P(LevelSceneData, EveryLevelHasAStartAFinishAndGround) {
    bh::GameObject* brains = &ai->gameObject();
    for (bh::GameObject* level : {ai->l1, ai->l2, ai->l3, ai->l4, ai->l5}) {
        ASSERT_NE(level->child(0), nullptr) << level->name();
        bh::GameObject* content = level->child(1);
        ASSERT_NE(content, nullptr) << level->name();
        EXPECT_FALSE(content->activeSelf()) << level->name() << ": content waits for its level";
        // The content is inactive at this point, so the search has to take in inactive objects.
        // Exactly one finish is allowed per level, and its reference must lead to the object that
        // holds the controller.
        auto finishes = content->getComponentsInChildren<triggerDetect>(true);
        ASSERT_EQ(finishes.size(), 1u) << level->name();
        EXPECT_EQ(finishes[0]->brains, brains);
        auto* volume = finishes[0]->gameObject().getComponent<bh::Collider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger);
        int ground = 0;
        // Only direct children of the content are looked at, and the tag must be exactly "ground",
        // the one collisionDetection reacts to.
        for (bh::GameObject* o : content->children())
            // A terrain makes its collider when its level first shows.
            if (o->tag() == "ground" && (o->getComponent<bh::Collider>() || o->getComponent<bh::Terrain>()))
                ++ground;
        EXPECT_GE(ground, 1) << level->name();
    }
}

TEST_P(LevelSceneData, TruckCarriesTheGovernorTheSensorAndOneCarCollider) {
    bh::GameObject& truck = *ai->car;
    EXPECT_EQ(truck.tag(), "car");
    EXPECT_NE(truck.getComponent<truckMaxSpeedControl>(), nullptr);
    ASSERT_NE(truck.getComponent<collisionDetection>(), nullptr);
    EXPECT_EQ(truck.getComponent<collisionDetection>()->ps, ai);
    // The finish counts every entry of a "car" collider: one of them per truck, or a finish
    // would count twice.
    int car = 0;
    // The body check drops colliders that hang below the truck but belong to another body, such as
    // the crates.
    for (bh::Collider* c : truck.getComponentsInChildren<bh::Collider>(true))
        if (c->gameObject().tag() == "car" &&
            c->gameObject().getComponentInParent<bh::RigidBody>() == ai->crbdy)
            ++car;
    EXPECT_EQ(car, 1);
    ASSERT_EQ(ai->boxes->childCount(), 2);
    EXPECT_EQ(ai->boxes->parent(), &truck) << "the cargo travels with the truck";
    for (int i = 0; i < 2; ++i) {
        bh::GameObject* box = ai->boxes->child(i);
        EXPECT_NE(box->getComponent<bh::RigidBody>(), nullptr);
        // A crate tagged "car" would set off the finish by itself.
        EXPECT_NE(box->tag(), "car");
        EXPECT_NE(box->getComponent<collisionDetection>(), nullptr) << "a crate on the ground ends the run";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelSceneData, ::testing::Values(1, 2));

}  // namespace
