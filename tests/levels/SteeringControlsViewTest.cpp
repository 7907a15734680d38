// The on-screen steering control shown is the one the truck listens to.
#include <gtest/gtest.h>

#include "levels/SteeringControlsView.h"
#include "platform/engine/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace {

// Checks which on-screen controls SteeringControlsView shows for a given set of steering flags.
// Every case builds a bare engine with a vehicle, a view wired to it and four plain objects as the
// controls, then sets the flags, runs one frame and reads which objects are active. The first four
// values of a case are the input and the last four the expected result: touch and tilt on with no
// tilt reading, for example, must leave the arrows and pedals shown and the wheel and tilt hint
// hidden.
struct ViewCase {
    bool touch, tilt, wheel, tiltRead;
    bool arrowsShown, wheelShown, tiltHintShown, pedalsShown;
};

class SteeringView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(SteeringView, ShowsTheControlOfTheFlags) {
    const ViewCase c = GetParam();
    bh::Engine engine{bh::EngineOptions{}};
    bh::SceneManager& s = engine.scenes();
    auto* vehicle = s.createObject("truck")->addComponent<bh::VehicleController>();
    auto* view = s.createObject("controls")->addComponent<SteeringControlsView>();
    view->vehicle = vehicle;
    view->arrows = s.createObject("arrows");
    view->wheel = s.createObject("wheel");
    view->tiltHint = s.createObject("tilt");
    view->pedals = s.createObject("pedals");
    // The flags are set after the view is wired but before the first tick, so the view has to read
    // them from the vehicle during that frame.
    vehicle->touchControls = c.touch;
    vehicle->tiltSteering = c.tilt;
    vehicle->wheelSteering = c.wheel;
    // The touch value goes to the vehicle and to the device list alike, so a case cannot have the
    // two disagree.
    engine.input().setDevices({true, false, c.touch, c.tiltRead});
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(view->arrows->activeSelf(), c.arrowsShown);
    EXPECT_EQ(view->wheel->activeSelf(), c.wheelShown);
    EXPECT_EQ(view->tiltHint->activeSelf(), c.tiltHintShown);
    EXPECT_EQ(view->pedals->activeSelf(), c.pedalsShown);
}

// The wheel wins over tilt, as in the vehicle's own choice of input; tilt that no sensor has
// read steers by the arrows, so they show.
INSTANTIATE_TEST_SUITE_P(Flags, SteeringView,
                         ::testing::Values(ViewCase{true, false, false, true, true, false, false, true},
                                           ViewCase{true, true, false, true, false, false, true, true},
                                           ViewCase{true, true, false, false, true, false, false, true},
                                           ViewCase{true, false, true, true, false, true, false, true},
                                           ViewCase{true, true, true, true, false, true, false, true},
                                           ViewCase{true, true, true, false, false, true, false, true},
                                           ViewCase{false, true, false, true, false, false, false, false},
                                           ViewCase{false, true, false, false, false, false, false, false},
                                           ViewCase{false, false, false, true, false, false, false, false}));

}  // namespace
