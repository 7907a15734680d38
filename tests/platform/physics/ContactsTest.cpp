// Trigger and collision notices: only entries, both sides, compound children by their own
// objects, the body's owner told too, sleeping and re-enabled colliders.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/platform/physics/PhysicsFixture.h"

using namespace bh;
using bhtest::ContactProbe;
using bhtest::PhysicsTest;

namespace {

// Moves objects into triggers and solid colliders and reads the lists that ContactProbe components
// fill, on both sides of each contact. The lists only grow, so their length counts entries and
// their content shows whom the notice named: triggers record names, collisions record tags.
// Kinematic objects are placed through their Transform for exact timing, and falling ones are left
// to gravity.
class ContactsTest : public PhysicsTest {
protected:
    // A kinematic ball walked along x by its Transform, one position per frame.
    GameObject* mover = nullptr;
    void makeMover(Vec3 at) {
        mover = sphere("Mover", at, 0.5f, true);
        mover->getComponent<RigidBody>()->setKinematic(true);
        mover->addComponent<ContactProbe>();
    }
    // Sets x before each tick, so the whole stretch is spent at that place. A jump between two
    // calls has no frames in between.
    void hold(float x, int frames) {
        for (int i = 0; i < frames; ++i) {
            mover->transform().localPosition.x = x;
            engine.tick(1.0f / 60.0f);
        }
    }
};

// The gate reaches 1 m from its centre and the ball has a radius of 0.5, so they overlap while x
// is within 1.5. The positions -5, 0, 0.8, 5 and 0 read as out, in, in, out, in: two entries.
TEST_F(ContactsTest, EnterStayLeaveEnterGivesTwoEntriesOnBothSides) {
    GameObject* gate = box("Gate", Vec3(0, 0, 0), Vec3(2, 2, 2), false);
    gate->getComponent<Collider>()->isTrigger = true;
    auto* gateProbe = gate->addComponent<ContactProbe>();
    makeMover(Vec3(-5, 0, 0));
    hold(-5, 5);    // outside
    hold(0, 20);    // enters and stays
    hold(0.8f, 5);  // still inside, moving
    hold(5, 10);    // leaves
    hold(0, 5);     // enters again
    EXPECT_EQ(gateProbe->triggers, (std::vector<std::string>{"Mover", "Mover"}));
    EXPECT_EQ(mover->getComponent<ContactProbe>()->triggers, (std::vector<std::string>{"Gate", "Gate"}));
    EXPECT_TRUE(gateProbe->collisions.empty());
}

TEST_F(ContactsTest, FallingThroughATriggerIsOneEntryAndStopsNothing) {
    GameObject* gate = box("Gate", Vec3(0, 5, 0), Vec3(4, 1, 4), false);
    gate->getComponent<Collider>()->isTrigger = true;
    auto* gateProbe = gate->addComponent<ContactProbe>();
    GameObject* ball = sphere("Ball", Vec3(0, 8, 0), 0.3f, true);
    seconds(1.5f);
    EXPECT_EQ(gateProbe->triggers, std::vector<std::string>{"Ball"});
    // The fall of 8 m takes about 1.3 s under Earth gravity, so the ball gets below zero in 1.5 s
    // only if the gate doesn't hold it up.
    EXPECT_LT(ball->transform().position().y, 0.0f);
}

TEST_F(ContactsTest, CollisionEntryTellsBothSidesTheOtherTagOnceWhileResting) {
    GameObject* floor = box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), false);
    floor->setTag("ground");
    auto* floorProbe = floor->addComponent<ContactProbe>();
    GameObject* crate = box("Crate", Vec3(0, 2, 0), Vec3(1), true);
    crate->setTag("box");
    auto* crateProbe = crate->addComponent<ContactProbe>();
    seconds(3.0f);  // falls, bounces a little, rests and sleeps
    // A single entry, though small bounces may part the two for a moment and sleep ends the active
    // contact.
    EXPECT_EQ(crateProbe->collisions, std::vector<std::string>{"ground"});
    EXPECT_EQ(floorProbe->collisions, std::vector<std::string>{"box"});
    EXPECT_TRUE(crateProbe->triggers.empty());
}

TEST_F(ContactsTest, CompoundChildIsNamedByItsOwnObjectAndTheBodyOwnerHearsToo) {
    GameObject* goal = box("Goal", Vec3(0, 0, 0), Vec3(3, 3, 3), false);
    goal->getComponent<Collider>()->isTrigger = true;
    auto* goalProbe = goal->addComponent<ContactProbe>();
    // A vehicle: root with the body, the tagged collider two levels below it.
    GameObject* car = object("Car", Vec3(-10, 0, 0));
    car->addComponent<RigidBody>()->setKinematic(true);
    auto* carProbe = car->addComponent<ContactProbe>();
    GameObject* colliders = object("Colliders", Vec3(0), car);
    GameObject* hull = box("Hull", Vec3(0, 0, 0), Vec3(1), false, colliders);
    hull->setTag("car");
    auto* hullProbe = hull->addComponent<ContactProbe>();
    box("Roof", Vec3(0, 0.8f, 0), Vec3(1, 0.2f, 1), false, colliders);
    // Lets the car exist outside the goal first, so that the entries come from the move.
    seconds(0.1f);
    car->transform().localPosition.x = 0;
    seconds(0.1f);
    // Each collider of the body enters on its own; the goal hears both.
    EXPECT_EQ(goalProbe->triggers, (std::vector<std::string>{"Hull", "Roof"}));
    EXPECT_EQ(hullProbe->triggers, std::vector<std::string>{"Goal"});
    // The owner of the body gets one notice per collider that enters, so it hears of the goal
    // twice, while the hull hears only of its own entry.
    EXPECT_EQ(carProbe->triggers, (std::vector<std::string>{"Goal", "Goal"}));
}

TEST_F(ContactsTest, ATriggerOnAMovingBodyRidesAlongAndMeetsStaticScenery) {
    GameObject* wall = box("Wall", Vec3(10, 0, 0), Vec3(1, 4, 4), false);
    wall->setTag("ground");
    auto* wallProbe = wall->addComponent<ContactProbe>();
    GameObject* car = object("Car", Vec3(0, 0, 0));
    car->addComponent<RigidBody>()->setKinematic(true);
    box("Hull", Vec3(0, 0, 0), Vec3(1), false, car);
    GameObject* sensor = box("Sensor", Vec3(3, 0, 0), Vec3(1), false, car);  // reaches ahead of the car
    sensor->getComponent<Collider>()->isTrigger = true;
    auto* sensorProbe = sensor->addComponent<ContactProbe>();
    for (int i = 0; i < 40; ++i) {
        // The last frame puts the car at 3 + 39 * 0.1 = 6.9. The sensor's front is then at 6.9 +
        // 3.5 = 10.4, past the wall's face at 9.5, and the hull's front is only at 7.4.
        car->transform().localPosition.x = 3.0f + i * 0.1f;
        engine.tick(1.0f / 60.0f);
    }
    // The sensor, 3 m ahead of the car, reached the wall; the hull stopped short of it.
    EXPECT_EQ(sensorProbe->triggers, std::vector<std::string>{"Wall"});
    EXPECT_EQ(wallProbe->triggers, std::vector<std::string>{"Sensor"});
    EXPECT_TRUE(wallProbe->collisions.empty());
}

TEST_F(ContactsTest, SleepingInsideATriggerStaysOneEntryAndReEnablingTheTriggerIsANewOne) {
    box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), false);
    GameObject* zone = box("Zone", Vec3(0, 1, 0), Vec3(4, 2, 4), false);
    zone->getComponent<Collider>()->isTrigger = true;
    auto* zoneProbe = zone->addComponent<ContactProbe>();
    GameObject* crate = box("Crate", Vec3(0, 0.6f, 0), Vec3(1), true);
    seconds(5.0f);
    ASSERT_TRUE(crate->getComponent<RigidBody>()->isSleeping());
    EXPECT_EQ(zoneProbe->triggers.size(), 1u);
    // Waking a body that never left the zone must not count as a new entry.
    crate->getComponent<RigidBody>()->wakeUp();
    seconds(0.5f);
    EXPECT_EQ(zoneProbe->triggers.size(), 1u);
    zone->setActive(false);
    seconds(3.0f);  // the crate falls asleep again while the zone is off
    // The crate has to be asleep when the zone comes back, since the point is that a sleeping body
    // is noticed too.
    ASSERT_TRUE(crate->getComponent<RigidBody>()->isSleeping());
    zone->setActive(true);
    seconds(0.2f);
    EXPECT_EQ(zoneProbe->triggers.size(), 2u);
}

class Thrower : public Component {
public:
    void onTriggerEnter(GameObject&) override { throw std::runtime_error("boom"); }
};

}  // namespace

BH_REGISTER(Thrower) {}

namespace {

TEST_F(ContactsTest, AFailingHandlerIsReportedAndTheOthersStillHear) {
    GameObject* gate = box("Gate", Vec3(0, 0, 0), Vec3(2, 2, 2), false);
    gate->getComponent<Collider>()->isTrigger = true;
    // Added before the probe, so that a handler failing earlier on the same object would show if
    // it cut off the later ones.
    gate->addComponent<Thrower>();
    auto* probe = gate->addComponent<ContactProbe>();
    makeMover(Vec3(0, 0, 0));
    seconds(0.1f);
    EXPECT_EQ(probe->triggers.size(), 1u);
    ASSERT_FALSE(errors.empty());
    // The report names the component and the method, so a failing handler can be found from the
    // log.
    EXPECT_NE(errors[0].find("Thrower.onTriggerEnter"), std::string::npos) << errors[0];
}

}  // namespace
