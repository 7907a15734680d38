// The hazard sensors: exact tags, and one controller call per entry.
#include <gtest/gtest.h>

#include "levels/collisionDetection.h"
#include "levels/triggerDetect.h"
#include "platform/physics/Collider.h"
#include "tests/levels/LevelFixture.h"

using namespace levelstest;

namespace {

class Sensors : public LevelScene {
protected:
    // A sensor component on a new object, wired to the controller before its creation runs.
    template <class T>
    T* sensor(const std::string& name) {
        bh::GameObject* o = engine.scenes().createObject(name);
        // Creation runs on activation, and by then brains must be set: the sensor finds its
        // controller through it, as the checks of ps and br in the tests show. Adding the
        // component to an active object would run creation too early.
        o->setActive(false);
        T* s = o->addComponent<T>();
        s->brains = named("brains");
        o->setActive(true);
        return s;
    }
    bh::GameObject* tagged(const std::string& tag) {
        bh::GameObject* o = engine.scenes().createObject("other " + tag);
        o->setTag(tag);
        return o;
    }
    void running(int level) {
        load(1);
        ai->allButtons(level);
        if (level == 1) ai->continueBtn();
    }
};

struct TagCase {
    std::string tag;
    bool ends;
};

class GroundTag : public Sensors, public ::testing::WithParamInterface<TagCase> {};

TEST_P(GroundTag, OnlyExactGroundEndsTheLevel) {
    running(2);
    auto* s = sensor<collisionDetection>("truck sensor");
    ASSERT_EQ(s->ps, ai);
    // The handler is called directly with a hand-made contact, so this covers the tag rule without
    // any physics.
    bh::Collision c;
    c.other = tagged(GetParam().tag);
    s->onCollisionEnter(c);
    EXPECT_EQ(active("gameOverPanel"), GetParam().ends);
    EXPECT_EQ(ai->sg, !GetParam().ends);
}

// The near misses rule out comparisons that ignore case, trim spaces or match only the beginning.
INSTANTIATE_TEST_SUITE_P(Tags, GroundTag,
                         ::testing::Values(TagCase{"ground", true}, TagCase{"Ground", false},
                                           TagCase{"ground ", false}, TagCase{"grounds", false},
                                           TagCase{"car", false}, TagCase{"", false}));

class FinishTag : public Sensors, public ::testing::WithParamInterface<TagCase> {};

TEST_P(FinishTag, OnlyExactCarCompletesTheLevel) {
    running(1);
    auto* s = sensor<triggerDetect>("finish");
    ASSERT_EQ(s->br, ai);
    s->onTriggerEnter(*tagged(GetParam().tag));
    EXPECT_EQ(active("levelCompletePanel"), GetParam().ends);
    // Level 1 of scene 1 counts in slot 0, so the store shows that the entry went all the way from
    // the sensor through the controller to the records.
    EXPECT_EQ(store().getInt(keys::levelRecord(0)), GetParam().ends ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, FinishTag,
                         ::testing::Values(TagCase{"car", true}, TagCase{"Car", false},
                                           TagCase{"car2", false}, TagCase{"box", false},
                                           TagCase{"ground", false}));

// Real contacts: a car-tagged box moved into, kept in, and moved out of a finish volume.
TEST_F(Sensors, EveryEntryOfTheCarCountsAndNothingElseDoes) {
    running(1);
    auto* finish = sensor<triggerDetect>("finish");
    finish->gameObject().transform().setPosition({0, 50, 0});
    auto* volume = finish->gameObject().addComponent<bh::BoxCollider>();
    volume->isTrigger = true;
    // Centred on y = 50, the volume reaches 2 units each way, so the probe at z = 20 starts well
    // outside it.
    volume->size = {4, 4, 4};
    volume->refresh();

    bh::GameObject* truck = engine.scenes().createObject("probe");
    truck->setTag("car");
    truck->transform().setPosition({0, 50, 20});
    auto* body = truck->addComponent<bh::RigidBody>();
    // With gravity the probe would drop away from the height of the volume during the frames
    // below.
    body->setUseGravity(false);
    truck->addComponent<bh::BoxCollider>();
    frames(4);
    EXPECT_EQ(store().getInt(keys::levelRecord(0)), 0);

    // The box is placed rather than driven in, and the frames that follow give the physics time to
    // report the overlap.
    auto enter = [&] {
        truck->transform().setPosition({0, 50, 0});
        frames(4);
    };
    auto leave = [&] {
        truck->transform().setPosition({0, 50, 20});
        frames(4);
    };
    enter();
    EXPECT_EQ(store().getInt(keys::levelRecord(0)), 1) << "the entry";
    frames(30);
    EXPECT_EQ(store().getInt(keys::levelRecord(0)), 1) << "staying inside counts nothing";
    leave();
    EXPECT_EQ(store().getInt(keys::levelRecord(0)), 1) << "leaving counts nothing";
    // The first entry has already completed the level and stopped the run, yet a second one counts
    // again; this is why a truck may carry only one "car" collider.
    enter();
    EXPECT_EQ(store().getInt(keys::levelRecord(0)), 2) << "the sensor does not stop after the first";
}

}  // namespace
