// The vehicle controller on real Bullet: input selection, driving, braking, disabled input,
// on-screen controls, wheel objects and the upright recovery.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// ---- the input table ----

struct InputCase {
    const char* name;
    // In order: input enabled, touch controls, tilt steering, wheel steering. A fifth flag, set in
    // a later test, lets the keys fill in beside touch.
    VehicleFlags flags;
    // Throttle first, then steer, both signed: {0.75f, -0.5f} is the vertical and horizontal axis
    // passed straight through.
    VehicleControls expected;
};

// Every source pushes a different value, so the result shows which one was taken.
VehicleInputSources allSources() {
    // tiltReading keeps its default here. The tilt case expects 0.3 while the right arrow is held,
    // so it relies on that default counting as a reading; with false the arrow would win and give
    // 1.
    VehicleInputSources in;
    in.vertical = 0.75f;
    in.horizontal = -0.5f;
    in.tilt = 0.3f;
    in.wheel = -0.9f;
    // Gas without brake makes a throttle of 1 and right without left a steer of 1, values that
    // neither the axes, the tilt nor the wheel hold.
    in.gas = true;
    in.brake = false;
    in.left = false;
    in.right = true;
    return in;
}

// The plain TESTs below share this suite name but not this class, so they have no GetParam.
class InputSelection : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputSelection, FlagsChooseTheSource) {
    const InputCase& c = GetParam();
    VehicleControls got = selectVehicleControls(c.flags, allSources());
    EXPECT_FLOAT_EQ(got.throttle, c.expected.throttle) << c.name;
    EXPECT_FLOAT_EQ(got.steer, c.expected.steer) << c.name;
}

// The case name becomes the suffix of the test name, so it must be unique and hold only letters,
// digits and underscores. The tables looped over inside a test are free of that rule.
INSTANTIATE_TEST_SUITE_P(
    Flags, InputSelection,
    ::testing::Values(InputCase{"disabled", {false, false, false, false}, {0, 0}},
                      InputCase{"disabled_touch", {false, true, true, true}, {0, 0}},
                      InputCase{"axes", {true, false, false, false}, {0.75f, -0.5f}},
                      InputCase{"axes_ignore_steering_flags", {true, false, true, true}, {0.75f, -0.5f}},
                      InputCase{"arrows", {true, true, false, false}, {1, 1}},
                      InputCase{"tilt", {true, true, true, false}, {1, 0.3f}},
                      InputCase{"wheel", {true, true, false, true}, {1, -0.9f}},
                      InputCase{"wheel_before_tilt", {true, true, true, true}, {1, -0.9f}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Tilt with no reading from a sensor steers by the arrows; where they are let go, Q / E's lean
// (the tilt value) still steers, so neither way of steering is lost.
TEST(InputSelection, TiltWithoutAReadingSteersByTheArrows) {
    struct Case {
        const char* name;
        bool reading, left, right;
        float tilt, steer;
    };
    // The last row tells a held arrow from a steer of zero: left and right sum to 0, yet the 0.5
    // lean must not come through. The lean counts only while neither arrow is down.
    const Case cases[] = {
        {"a reading: tilt steers, the arrows do not", true, false, true, 0.3f, 0.3f},
        {"no reading, right arrow held", false, false, true, 0.3f, 1.0f},
        {"no reading, left arrow held", false, true, false, 0.0f, -1.0f},
        {"no reading, arrows let go: Q / E lean", false, false, false, -0.4f, -0.4f},
        {"no reading, both arrows: they cancel", false, true, true, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        VehicleInputSources in;
        in.tiltReading = c.reading;
        in.left = c.left;
        in.right = c.right;
        in.tilt = c.tilt;
        // Gas is held in each row, so a throttle of 1 shows that the choice of steering leaves the
        // pedals alone.
        in.gas = true;
        VehicleControls got = selectVehicleControls({true, true, true, false}, in);
        EXPECT_FLOAT_EQ(got.steer, c.steer) << c.name;
        EXPECT_FLOAT_EQ(got.throttle, 1.0f) << c.name;
    }
}

TEST(InputSelection, KeysWithTouchFillInOnlyWhatTheScreenLeavesEmpty) {
    VehicleInputSources in;
    in.vertical = 0.75f;
    in.horizontal = -0.5f;
    VehicleFlags touchOnly{true, true, false, false, false};
    VehicleFlags both{true, true, false, false, true};
    // Nothing on the screen is held, and without the fifth flag the 0.75 on the vertical axis is
    // ignored.
    EXPECT_FLOAT_EQ(selectVehicleControls(touchOnly, in).throttle, 0.0f);
    VehicleControls keys = selectVehicleControls(both, in);
    EXPECT_FLOAT_EQ(keys.throttle, 0.75f);
    EXPECT_FLOAT_EQ(keys.steer, -0.5f);
    // The axes keep their 0.75 and -0.5, so the results below show that the screen replaces them:
    // the throttle is -1, not the sum of -0.25.
    in.brake = true;
    in.right = true;
    VehicleControls screen = selectVehicleControls(both, in);
    EXPECT_FLOAT_EQ(screen.throttle, -1.0f);
    EXPECT_FLOAT_EQ(screen.steer, 1.0f);
    // The brake and the axes are all still set here; the first flag alone brings the throttle to
    // 0.
    VehicleFlags disabled{false, true, false, false, true};
    EXPECT_FLOAT_EQ(selectVehicleControls(disabled, in).throttle, 0.0f);
}

// ---- driving ----

class VehicleTest : public ::testing::Test {
protected:
    // Builds the world in code, without a scene file, and leaves the car at rest on its wheels,
    // facing +z, with keyboard input on.
    void SetUp() override {
        setErrorSink([this](std::string_view m) { errors.emplace_back(m); });
        GameObject* ground = engine.scenes().createObject("Ground");
        // The box is 1 thick and centred at -0.5, so its top lies at y = 0 and the heights in the
        // tests are heights above the ground.
        ground->transform().localPosition = Vec3(0, -0.5f, 0);
        ground->addComponent<BoxCollider>()->size = Vec3(400, 1, 400);
        car = engine.scenes().createObject("Car");
        body = car->addComponent<RigidBody>();
        body->setMass(1200);
        body->centerOfMass = Vec3(0, 0.5f, 0);
        GameObject* hull = engine.scenes().createObject("Hull", car);
        // The hull reaches from 0.6 to 1.2 above the car's origin, which keeps it clear of the
        // ground while the car stands on its wheels.
        hull->transform().localPosition = Vec3(0, 0.9f, 0);
        hull->addComponent<BoxCollider>()->size = Vec3(1.8f, 0.6f, 4.2f);
        controller = car->addComponent<VehicleController>();
        // Front left, front right, rear left, rear right, with +z forward and +x to the right.
        // Tests pick wheels by this index: wheel 2 is the rear left.
        const Vec3 at[4] = {
            {-0.9f, 0.45f, 1.4f}, {0.9f, 0.45f, 1.4f}, {-0.9f, 0.45f, -1.4f}, {0.9f, 0.45f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = engine.scenes().createObject("Wheel" + std::to_string(i), car);
            w->transform().localPosition = at[i];
            controller->wheels.push_back(w);
        }
        controller->wheelRadius = 0.4f;
        controller->touchControls = false;
        run(1.0f);  // settle on the suspension
    }
    // The sink holds a pointer to this fixture and must go first: errors is declared after engine
    // and so destroyed before it, and a message logged while the engine shuts down would reach a
    // dead vector.
    void TearDown() override { setErrorSink({}); }

    void run(float seconds) { bh::test::stepSeconds(engine, seconds); }
    // The value holds over later frames until it is set again, so a test sets it once, runs for
    // seconds, and has to set 0 to let go.
    void axis(const char* name, float value) { engine.input().setAnalog(name, value); }
    Vec3 heading() const { return car->transform().forward(); }

    Engine engine{EngineOptions{}};
    GameObject* car = nullptr;
    RigidBody* body = nullptr;
    VehicleController* controller = nullptr;
    std::vector<std::string> errors;
};

TEST_F(VehicleTest, RestsOnItsWheelsAndTheWheelObjectsFollowTheWheels) {
    EXPECT_LT(controller->speed(), 0.05f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(controller->wheelOnGround(i));
        // A wheel standing on the ground at y = 0 has its centre one radius up, at 0.4. The
        // mounting height of 0.45 is outside the tolerance.
        EXPECT_NEAR(controller->wheels[static_cast<size_t>(i)]->transform().position().y, 0.4f, 0.02f);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(VehicleTest, AcceleratesWithThrottleAndTheWheelsSpin) {
    Quat wheelBefore = controller->wheels[2]->transform().rotation();
    axis("Vertical", 1);
    run(3.0f);
    EXPECT_GT(controller->forwardSpeed(), 5.0f);
    EXPECT_GT(car->transform().position().z, 6.0f);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 0.2f);
    // The dot product of two unit quaternions is 1 or -1 for the same orientation, hence the fabs.
    // Below 0.999 the two differ by more than about 5 degrees.
    EXPECT_LT(std::fabs(glm::dot(controller->wheels[2]->transform().rotation(), wheelBefore)), 0.999f);
    EXPECT_GT(engine.audio().engineSpeed(), 5.0f);
}

TEST_F(VehicleTest, SteersTowardsTheSideOfTheInput) {
    // Both sides use the same car, so each pass puts it back at the origin, facing +z, and lets it
    // settle before steering.
    for (float side : {1.0f, -1.0f}) {
        car->transform().localPosition = Vec3(0, 0.1f, 0);
        car->transform().localRotation = Quat(1, 0, 0, 0);
        body->setVelocity(Vec3(0));
        run(0.5f);
        axis("Vertical", 0.6f);
        axis("Horizontal", side);
        run(2.5f);
        // Multiplying by the side makes one check serve both turns: a left turn has a negative x,
        // and times -1 it is positive. 0.3 is a heading of about 17 degrees.
        EXPECT_GT(heading().x * side, 0.3f) << "side " << side;  // +x is the driver's right
        EXPECT_GT(car->transform().position().x * side, 0.5f);
        // Let go before the next pass, or the car would drive through its settling time. The spin
        // is cleared here too, because the start of a pass resets only the linear velocity.
        axis("Vertical", 0);
        axis("Horizontal", 0);
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
    }
}

TEST_F(VehicleTest, BrakesStopItMuchSoonerThanRolling) {
    axis("Vertical", 1);
    run(3.0f);
    float fast = controller->forwardSpeed();
    // Without real speed to lose, the braking check below would pass for a car that never moved.
    ASSERT_GT(fast, 5.0f);
    axis("Vertical", -1);
    run(1.5f);
    float braked = controller->forwardSpeed();
    EXPECT_LT(braked, 1.0f);
    EXPECT_GT(braked, -0.5f);  // brakes first, reverses only once stopped
    // The same input as before: what braked the rolling car now drives the stopped one backwards.
    axis("Vertical", -1);
    run(2.0f);
    EXPECT_LT(controller->forwardSpeed(), -1.0f);  // then it backs up
}

TEST_F(VehicleTest, NoInputMovesItWhileInputIsDisabled) {
    controller->inputEnabled = false;
    axis("Vertical", 1);
    axis("Horizontal", 1);
    run(2.0f);
    EXPECT_LT(controller->speed(), 0.1f);
    EXPECT_EQ(controller->throttle(), 0.0f);
    EXPECT_EQ(controller->steering(), 0.0f);
    // Both axes are still held from above, so enabling the input is enough to set the car moving.
    controller->inputEnabled = true;
    run(1.0f);
    EXPECT_GT(controller->speed(), 1.0f);
}

TEST_F(VehicleTest, OnScreenPedalsAndWheelDriveItOnlyWithTouchControls) {
    GameObject* ui = engine.scenes().createObject("Controls");
    ui->addComponent<Canvas>();
    auto* gas = engine.scenes().createObject("Gas", ui)->addComponent<HoldButton>();
    auto* wheel = engine.scenes().createObject("Wheel", ui)->addComponent<SteeringWheel>();
    controller->gasPedal = gas;
    controller->steeringWheel = wheel;
    // The control states are written directly, with no pointer events, so only the controller's
    // reading of them is tested.
    gas->held = true;
    wheel->value = 1;
    run(1.0f);
    EXPECT_LT(controller->speed(), 0.1f);  // keyboard mode: the pedal is not read
    controller->touchControls = true;
    // Chooses the wheel over the arrows as the source; its value of 1 is full right.
    controller->wheelSteering = true;
    run(2.0f);
    EXPECT_GT(controller->speed(), 2.0f);
    EXPECT_GT(heading().x, 0.1f);
    EXPECT_FLOAT_EQ(controller->steering(), 1.0f);
}

struct ResetCase {
    const char* name;
    float rollDegrees;
    float speed;
    bool active;
    bool uprighted;
};

// VehicleTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class ResetVehicle : public VehicleTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetVehicle, UprightsOnlyASlowTippedVehicle) {
    const ResetCase& c = GetParam();
    Quat yaw = quatFromEulerDegrees(Vec3(0, 40, 0));
    // The roll is applied first, about the car's own forward axis, and the yaw after it, so the
    // heading stays at 40 degrees whatever the roll.
    car->transform().localRotation = yaw * quatFromEulerDegrees(Vec3(0, 0, c.rollDegrees));
    car->transform().localPosition = Vec3(3, 1.5f, 4);
    body->setVelocity(Vec3(c.speed, 0, 0));
    // No frame runs between placing the car and resetting it, so the sync is asked for by hand.
    engine.physics().sync();
    car->setActive(c.active);
    Vec3 before = car->transform().position();
    Quat beforeRot = car->transform().rotation();
    controller->resetVehicle();
    Quat after = car->transform().rotation();
    if (c.uprighted) {
        EXPECT_NEAR(std::fabs(glm::dot(after, yaw)), 1.0f, 1e-4f) << c.name;  // same heading, wheels down
        EXPECT_NEAR(car->transform().position().x, before.x, 1e-4f);
        EXPECT_GT(car->transform().position().y, before.y);
        EXPECT_EQ(body->velocity(), Vec3(0));
    } else {
        // Compared exactly, since a refused reset must leave the pose untouched, not just close.
        EXPECT_EQ(after, beforeRot) << c.name;
        EXPECT_EQ(car->transform().position(), before);
    }
}

// Tipping and speed each decide alone: 30 degrees at rest is refused, and so is 90 degrees at
// speed 8, while 175 degrees at 0.5 is accepted. An inactive car is still uprighted.
INSTANTIATE_TEST_SUITE_P(Tipping, ResetVehicle,
                         ::testing::Values(ResetCase{"on_its_side", 90, 0, true, true},
                                           ResetCase{"on_its_roof", 175, 0.5f, true, true},
                                           ResetCase{"leaning", 30, 0, true, false},
                                           ResetCase{"tipped_but_moving", 90, 8, true, false},
                                           ResetCase{"tipped_and_inactive", 100, 0, false, true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

// A player on keys sees the on-screen controls answer: each lights while its key works it,
// and none stays lit once the keys are let go or the vehicle stops taking input.
TEST_F(VehicleTest, TheOnScreenControlsLightWhileTheKeysWorkThem) {
    HoldButton* gas = engine.scenes().createObject("Gas")->addComponent<HoldButton>();
    HoldButton* brake = engine.scenes().createObject("Brake")->addComponent<HoldButton>();
    HoldButton* left = engine.scenes().createObject("Left")->addComponent<HoldButton>();
    HoldButton* right = engine.scenes().createObject("Right")->addComponent<HoldButton>();
    controller->gasPedal = gas;
    controller->brakePedal = brake;
    controller->steerLeft = left;
    controller->steerRight = right;
    struct Case {
        const char* name;
        float vertical, horizontal;
        bool enabled;
        bool gasLit, brakeLit, leftLit, rightLit;
    };
    // The rows run in order on one car, so each also checks that the lights of the row before go
    // out: "right" follows "down and left". The last row holds both axes at 1 and still expects
    // every light dark.
    const Case cases[] = {
        {"nothing held", 0, 0, true, false, false, false, false},
        {"up", 1, 0, true, true, false, false, false},
        {"down and left", -1, -1, true, false, true, true, false},
        {"right", 0, 1, true, false, false, false, true},
        {"input disabled", 1, 1, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        controller->inputEnabled = c.enabled;
        axis("Vertical", c.vertical);
        axis("Horizontal", c.horizontal);
        // The lights are set as frames run, so a few must pass before they are read.
        run(0.1f);
        EXPECT_EQ(gas->lit, c.gasLit) << c.name;
        EXPECT_EQ(brake->lit, c.brakeLit) << c.name;
        EXPECT_EQ(left->lit, c.leftLit) << c.name;
        EXPECT_EQ(right->lit, c.rightLit) << c.name;
    }
}
