// VehicleController: drives a vehicle body on raycast wheels from the player's input.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/StepAction.h"
#include "platform/vehicle/VehicleInput.h"

class btRaycastVehicle;

namespace bh {

class HoldButton;
class PhysicsWorld;
class SteeringWheel;
class RigidBody;
class VehicleAction;

// A run's controls, taken or given step by step: a recorder keeps what the input gave, a replay
// gives what a recording holds instead. step() is called once per fixed step from the
// controller's fixedUpdate, after the input was read and before anything reaches Bullet.
// `controls` comes with this step's throttle and steering and may be changed; `reset` comes true
// when the vehicle was uprighted (resetVehicle) since the last step, and set true it uprights the
// vehicle now. It must not add or remove bodies, nor load a scene.
class ControlsTap {
public:
    virtual ~ControlsTap() = default;
    virtual void step(VehicleControls& controls, bool& reset) = 0;
};

// Sits next to the vehicle's RigidBody. Each wheel is a child object whose position at
// creation is the wheel's centre at rest; the controller turns and spins those objects to
// match the simulated wheels. Input, every fixed step:
//   inputEnabled false      no input at all: no throttle, brake or steering
//   touchControls false     the "Vertical" (throttle, below 0 brake then reverse) and
//                           "Horizontal" (steering) axes: keyboard or game controller
//   touchControls true      the on-screen pedals gasPedal/brakePedal, and for steering the
//                           on-screen wheel while wheelSteering, else tilt while
//                           tiltSteering, else the steerLeft/steerRight arrows; with
//                           keysWithTouch, the keyboard and controller axes as well, so a
//                           desktop player can drive a scene laid out for touch
class VehicleController : public Component, private StepAction {
public:
    VehicleController();
    ~VehicleController() override;

    // The four flags the game logic sets.
    bool inputEnabled = true;
    bool touchControls = true;
    bool tiltSteering = false;
    bool wheelSteering = false;
    // Scene data, not logic: the axes also drive while touchControls is set.
    bool keysWithTouch = false;

    // Wheels, by index: wheel objects, and which of them steer and which are driven.
    std::vector<GameObject*> wheels;
    std::vector<int32_t> steeringWheels{0, 1};
    std::vector<int32_t> drivenWheels{2, 3};
    float wheelRadius = 0.45f;
    float suspensionRestLength = 0.3f;   // metres of free travel below the wheel's rest place
    float suspensionTravel = 0.25f;      // metres the wheel may move either way
    float suspensionStiffness = 30.0f;   // per unit of chassis mass
    float suspensionCompression = 4.0f;  // damping while compressing
    float suspensionDamping = 5.0f;      // damping while extending
    float frictionSlip = 2.0f;           // tyre grip
    float rollInfluence = 0.1f;          // 0: side forces act at the chassis centre (no roll)

    // Engine and brakes.
    float motorForce = 2500.0f;    // newtons per driven wheel at full throttle
    float reverseForce = 1200.0f;  // newtons per driven wheel in reverse
    float brakeForce = 3000.0f;    // newtons per wheel at full brake
    float idleBrake = 120.0f;      // rolling resistance per wheel with no throttle
    float topSpeed = 30.0f;        // m/s; the engine stops pushing beyond it
    float maxSteerAngle = 32.0f;   // degrees at full lock
    float steerSpeed = 150.0f;     // degrees per second the wheels turn towards the input

    // On-screen controls (touchControls).
    HoldButton* gasPedal = nullptr;
    HoldButton* brakePedal = nullptr;
    HoldButton* steerLeft = nullptr;
    HoldButton* steerRight = nullptr;
    SteeringWheel* steeringWheel = nullptr;

    // The player's vehicle feeds the engine sound.
    bool isPlayer = true;
    // Recording or replay of this vehicle's controls; not scene data. Null: the input drives.
    ControlsTap* controlsTap = nullptr;
    // resetVehicle acts only below this speed (m/s) and beyond this tilt (degrees).
    float resetMaxSpeed = 3.0f;
    float resetTiltAngle = 60.0f;

    // Uprights a slow vehicle that has tipped over: same place a little higher, same heading,
    // no motion. Does nothing to a vehicle that is upright or moving.
    void resetVehicle();
    // For an options button: 1 selects the on-screen controls, 0 the keyboard and controller.
    void useTouchControls(int32_t on) { touchControls = on != 0; }

    // Speed in m/s (always >= 0), and along the vehicle's forward axis (negative in reverse).
    float speed() const;
    float forwardSpeed() const;
    // This step's control values: throttle -1..1 (below 0: brake or reverse), steering -1..1.
    float throttle() const { return throttle_; }
    float steering() const { return steering_; }
    bool wheelOnGround(int index) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;

    btRaycastVehicle* bulletVehicle() const;

private:
    // The physics world's calls: the chassis body appears or goes, a step is due.
    void afterSync() override;
    // Suspension, engine and tyre forces for one step, just before Bullet's step.
    void beforeStep(float seconds) override;
    void bodyRemoved(const RigidBody& body) override;
    void bodyPlaced(const RigidBody& body) override;
    void worldClosing() override { onDisable(); }

    void attachToBody();
    void detachFromBody();
    void leaveWorld();
    VehicleControls readInput() const;
    // Lights the on-screen pedals and arrows that the keys or a stick are working now.
    void lightControls();
    void uprightNow();
    void applyControls();
    void placeWheelObjects();

    void captureWheelRest();

    PhysicsWorld* world_ = nullptr;
    RigidBody* body_ = nullptr;
    std::unique_ptr<VehicleAction> action_;
    std::vector<Vec3> wheelRest_;  // each wheel's rest centre in the chassis object's frame
    std::vector<Quat> wheelRestRotation_;
    float throttle_ = 0.0f;
    float steerInput_ = 0.0f;
    float steering_ = 0.0f;  // the wheels' angle now, -1..1 of maxSteerAngle
    bool restCaptured_ = false;
    bool uprightedSinceStep_ = false;  // resetVehicle acted since the last fixed step
    bool warned_ = false;
};

}  // namespace bh
