// VehicleController: btRaycastVehicle wheels on the chassis body, input, engine and brakes.
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/BulletWorld.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleInput.h"

namespace bh {

// The read-only entries are bound to getters. controlsTap has no entry, as it is a run-time link
// and not scene data.
BH_REGISTER(VehicleController) {
    c.field("inputEnabled", &VehicleController::inputEnabled)
        .field("touchControls", &VehicleController::touchControls)
        .field("tiltSteering", &VehicleController::tiltSteering)
        .field("wheelSteering", &VehicleController::wheelSteering)
        .field("keysWithTouch", &VehicleController::keysWithTouch)
        .field("wheels", &VehicleController::wheels)
        .field("steeringWheels", &VehicleController::steeringWheels)
        .field("drivenWheels", &VehicleController::drivenWheels)
        .field("wheelRadius", &VehicleController::wheelRadius)
        .field("suspensionRestLength", &VehicleController::suspensionRestLength)
        .field("suspensionTravel", &VehicleController::suspensionTravel)
        .field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .field("suspensionCompression", &VehicleController::suspensionCompression)
        .field("suspensionDamping", &VehicleController::suspensionDamping)
        .field("frictionSlip", &VehicleController::frictionSlip)
        .field("rollInfluence", &VehicleController::rollInfluence)
        .field("motorForce", &VehicleController::motorForce)
        .field("reverseForce", &VehicleController::reverseForce)
        .field("brakeForce", &VehicleController::brakeForce)
        .field("idleBrake", &VehicleController::idleBrake)
        .field("topSpeed", &VehicleController::topSpeed)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("steerSpeed", &VehicleController::steerSpeed)
        .field("gasPedal", &VehicleController::gasPedal)
        .field("brakePedal", &VehicleController::brakePedal)
        .field("steerLeft", &VehicleController::steerLeft)
        .field("steerRight", &VehicleController::steerRight)
        .field("steeringWheel", &VehicleController::steeringWheel)
        .field("isPlayer", &VehicleController::isPlayer)
        .field("resetMaxSpeed", &VehicleController::resetMaxSpeed)
        .field("resetTiltAngle", &VehicleController::resetTiltAngle)
        .readOnly("speed", &VehicleController::speed)
        .readOnly("forwardSpeed", &VehicleController::forwardSpeed)
        .readOnly("throttle", &VehicleController::throttle)
        .readOnly("steering", &VehicleController::steering)
        .op("resetVehicle", &VehicleController::resetVehicle)
        .op("useTouchControls", &VehicleController::useTouchControls);
}

namespace {

// Wheel rays hit solid colliders only, and never the vehicle's own body.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject* chassis)
        : world_(world), chassis_(chassis) {}

    // Returns the object hit, or null, which Bullet takes as a wheel in the air. The result is
    // filled in only on a hit.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Ray : btCollisionWorld::ClosestRayResultCallback {
            Ray(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
            const btCollisionObject* skip = nullptr;
            // Rejecting the chassis here, before it is tested, lets the ray carry on to the
            // ground. Dropping it after the cast would lose the ground whenever the chassis was
            // the closest hit.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                if (proxy->m_clientObject == skip) return false;
                return ClosestRayResultCallback::needsCollision(proxy);
            }
        } ray(from, to);
        ray.skip = chassis_;
        // Bullet's filter works both ways: the other object's group must be in this mask, and its
        // own mask must accept the Dynamic group.
        ray.m_collisionFilterGroup = group::Dynamic;
        ray.m_collisionFilterMask = group::Solid;
        world_.rayTest(from, to, ray);
        // hasHit() is asked first because m_collisionObject is null without a hit. A closest
        // object that has no contact response counts as no ground.
        if (!ray.hasHit() || !ray.m_collisionObject->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        // The fraction runs from 0 at `from` to 1 at `to`; Bullet turns it into the suspension
        // length.
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject* chassis_;
};

}  // namespace

// The vehicle as Bullet sees it. The physics world steps it just before each Bullet step,
// so that the suspension's push and gravity meet in the same integration (a vehicle at rest
// reads zero velocity). It only runs while the chassis is dynamic and awake: a sleeping
// chassis would pile up suspension impulses, a kinematic one has no mass to push.
class VehicleAction {
public:
    VehicleAction(btDynamicsWorld& world, btRigidBody& chassis,
                  const btRaycastVehicle::btVehicleTuning& tuning)
        : raycaster(world, &chassis), vehicle(tuning, &chassis, &raycaster), chassis_(chassis) {}

    void step(btScalar dt) {
        if (chassis_.isActive() && !chassis_.isStaticOrKinematicObject()) vehicle.updateVehicle(dt);
    }

    // Declared before `vehicle`, which is given its address. Members are built in this order and
    // destroyed in reverse, so the raycaster outlives its user.
    WheelRaycaster raycaster;
    btRaycastVehicle vehicle;

private:
    btRigidBody& chassis_;
};

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() {
    leaveWorld();
}

// Leaves world_ set. onDisable() clears it afterwards, so a later call from the destructor returns
// at once and doesn't reach a world that has closed.
void VehicleController::leaveWorld() {
    if (!world_) return;
    detachFromBody();
    world_->impl().removeStepAction(*this);
}

btRaycastVehicle* VehicleController::bulletVehicle() const {
    // Null until attachToBody() has built the action and again after detachFromBody(), so callers
    // have to check.
    return action_ ? &action_->vehicle : nullptr;
}

void VehicleController::onCreate() {
    captureWheelRest();
}

void VehicleController::captureWheelRest() {
    // Once the wheels are simulated, placeWheelObjects() moves their objects, and a new capture
    // would take a driven pose for the rest pose. So it is repeated only when the number of wheels
    // has changed.
    if (restCaptured_ && wheelRest_.size() == wheels.size()) return;
    wheelRest_.clear();
    wheelRestRotation_.clear();
    for (GameObject* w : wheels) {
        Vec3 p(0.0f), s(1.0f);
        Quat r(1, 0, 0, 0);
        // A null wheel keeps the zero position and identity rotation, so the rest lists still
        // share their indices with `wheels`.
        if (w) relativePose(*w, &gameObject(), p, r, s);
        wheelRest_.push_back(p);
        wheelRestRotation_.push_back(r);
    }
    restCaptured_ = true;
}

void VehicleController::onEnable() {
    world_ = services().physics;
    // Only registers for the world's calls. The Bullet vehicle is built later, from afterSync(),
    // once the chassis has a Bullet body.
    if (world_) world_->impl().addStepAction(*this);
}

void VehicleController::onDisable() {
    leaveWorld();
    world_ = nullptr;
    // fixedUpdate() feeds this speed while the component is enabled, so the last value would
    // otherwise stay in the engine sound.
    if (isPlayer && services().audio) services().audio->setEngineSpeed(0);
}

void VehicleController::attachToBody() {
    // afterSync() calls this as long as there is no action, so each early return below means
    // trying again at the next sync. That is also why the missing body is logged just once.
    if (action_ || !world_) return;
    RigidBody* body = gameObject().getComponent<RigidBody>();
    if (!body) {
        if (!warned_)
            logError("VehicleController on '" + gameObject().path() +
                     "' needs a RigidBody on the same object");
        warned_ = true;
        return;
    }
    if (!body->bulletBody() || !body->isActiveAndEnabled()) return;
    captureWheelRest();
    // body_ and action_ are set and cleared together; the body callbacks compare against body_ to
    // tell whether the chassis is meant.
    body_ = body;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_suspensionDamping = suspensionDamping;
    // Bullet wants centimetres here: 0.25 m becomes 25.
    tuning.m_maxSuspensionTravelCm = suspensionTravel * 100.0f;
    tuning.m_frictionSlip = frictionSlip;
    // Upper limit for one wheel's suspension force, ten times the weight of the chassis: 98,100 N
    // for 1000 kg.
    tuning.m_maxSuspensionForce = body->mass() * 9.81f * 10.0f;
    btDiscreteDynamicsWorld& world = world_->impl().world;
    action_ = std::make_unique<VehicleAction>(world, *body->bulletBody(), tuning);
    btRaycastVehicle& v = action_->vehicle;
    // Axis indices for right, up and forward: x, y and z.
    v.setCoordinateSystem(0, 1, 2);
    Vec3 com = body->centerOfMass;
    for (size_t i = 0; i < wheelRest_.size(); ++i) {
        // The wheel ray starts at the hub, one rest length above the wheel's rest centre. Bullet's
        // body frame has its origin at the centre of mass, hence the subtraction. A rest height of
        // 0.4, rest length of 0.3 and centre of mass at 0.2 give a hub height of 0.5.
        Vec3 hub = wheelRest_[i] + Vec3(0, suspensionRestLength, 0) - com;
        bool steers = std::find(steeringWheels.begin(), steeringWheels.end(), static_cast<int32_t>(i)) !=
                      steeringWheels.end();
        // Wheels are added in list order, null ones included, so Bullet's wheel index equals the
        // index in `wheels`, `steeringWheels` and `drivenWheels`. The two vectors are the
        // suspension's direction and the axle, in the chassis frame.
        btWheelInfo& info = v.addWheel(toBt(hub), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                       suspensionRestLength, wheelRadius, tuning, steers);
        // The tuning struct has no roll influence, so it is set on each wheel after it is added.
        info.m_rollInfluence = rollInfluence;
    }
    v.resetSuspension();
}

void VehicleController::detachFromBody() {
    // The action holds a reference to the Bullet chassis, so it has to go when that body does.
    action_.reset();
    body_ = nullptr;
}

void VehicleController::afterSync() {
    if (!action_) attachToBody();
}

void VehicleController::beforeStep(float seconds) {
    if (action_) action_->step(seconds);
}

void VehicleController::bodyRemoved(const RigidBody& body) {
    if (body_ == &body) detachFromBody();
}

void VehicleController::bodyPlaced(const RigidBody& body) {
    // The chassis was put somewhere else, so the suspension state from the old place no longer
    // applies.
    if (body_ == &body && action_) action_->vehicle.resetSuspension();
}

float VehicleController::speed() const {
    // body_ is null while no Bullet vehicle is attached; the component is then looked up, and
    // without one the speed is 0.
    RigidBody* b = body_ ? body_ : gameObject().getComponent<RigidBody>();
    return b ? glm::length(b->velocity()) : 0.0f;
}

float VehicleController::forwardSpeed() const {
    RigidBody* b = body_ ? body_ : gameObject().getComponent<RigidBody>();
    // Only the part of the velocity along the forward axis counts: 10 m/s at 60 degrees to it
    // gives 5.
    return b ? glm::dot(b->velocity(), transform().forward()) : 0.0f;
}

bool VehicleController::wheelOnGround(int index) const {
    btRaycastVehicle* v = bulletVehicle();
    if (!v || index < 0 || index >= v->getNumWheels()) return false;
    return v->getWheelInfo(index).m_raycastInfo.m_isInContact;
}

VehicleControls VehicleController::readInput() const {
    VehicleFlags flags{inputEnabled, touchControls, tiltSteering, wheelSteering, keysWithTouch};
    VehicleInputSources in;
    if (Input* input = services().input) {
        in.vertical = input->axis("Vertical");
        in.horizontal = input->axis("Horizontal");
        in.tilt = input->tilt();
        in.tiltReading = input->devices().tiltSensor;
    }
    // A pedal that is disabled or hidden while pressed stops counting, even if its held flag is
    // still set.
    auto held = [](const HoldButton* b) {
        return b && b->held && b->interactable && b->isActiveAndEnabled();
    };
    in.gas = held(gasPedal);
    in.brake = held(brakePedal);
    in.left = held(steerLeft);
    in.right = held(steerRight);
    in.wheel = steeringWheel && steeringWheel->isActiveAndEnabled() ? steeringWheel->value : 0.0f;
    return selectVehicleControls(flags, in);
}

void VehicleController::applyControls() {
    btRaycastVehicle* v = bulletVehicle();
    if (!v) return;
    float dt = services().time ? services().time->fixedDeltaTime : Time::kFixedStep;
    float fwd = forwardSpeed();
    // Without throttle just the rolling resistance acts. The branches below replace it with either
    // engine force or full braking, not both.
    float engine = 0, brake = idleBrake;
    if (throttle_ > 0) {
        // The 0.5 m/s margin lets a vehicle that is nearly at rest pull away at once. At full
        // throttle, -2 m/s brakes with 3000 N per wheel, while -0.3 m/s already gets the engine's
        // 2500 N.
        if (fwd < -0.5f) {
            brake = brakeForce * throttle_;  // rolling backwards: brake first
        } else {
            engine = motorForce * throttle_;
            brake = 0;
        }
    } else if (throttle_ < 0) {
        if (fwd > 0.5f) {
            brake = brakeForce * -throttle_;
        } else {
            // throttle_ is negative here, so the force is too: -0.5 gives -600 N with the default
            // reverse force.
            engine = reverseForce * throttle_;
            brake = 0;
        }
    }
    // A positive product means the engine pushes the way the vehicle is moving. Force against the
    // motion is still allowed above top speed, and the limit holds in reverse as well.
    if (std::fabs(fwd) > topSpeed && engine * fwd > 0) engine = 0;
    int n = v->getNumWheels();
    // Bullet keeps a wheel's engine force until it is set again, so all are cleared first; a wheel
    // taken out of drivenWheels would otherwise keep pushing.
    for (int i = 0; i < n; ++i) v->applyEngineForce(0.0f, i);
    for (int32_t i : drivenWheels)
        if (i >= 0 && i < n) v->applyEngineForce(engine, i);
    // Bullet takes the brake as the largest impulse per step.
    for (int i = 0; i < n; ++i) v->setBrake(brake * dt, i);
    // Indices outside Bullet's wheels are skipped. Full input of 1 with 32 degrees gives about
    // 0.56 radians.
    for (int32_t i : steeringWheels)
        if (i >= 0 && i < n) v->setSteeringValue(steering_ * glm::radians(maxSteerAngle), i);
    // VehicleAction skips a sleeping chassis, so engine force or steering would have no effect
    // without waking it. Braking alone does not wake it.
    if ((engine != 0 || steerInput_ != 0) && body_ && body_->bulletBody())
        body_->bulletBody()->activate(true);
}

void VehicleController::fixedUpdate() {
    float dt = services().time ? services().time->fixedDeltaTime : Time::kFixedStep;
    VehicleControls controls = readInput();
    if (controlsTap) {
        // Tells the tap about an uprighting since the last step, so that a recorder can store it
        // with this step.
        bool reset = uprightedSinceStep_;
        controlsTap->step(controls, reset);
        // If the vehicle was already uprighted since the last step, doing it again would lift it a
        // second time.
        if (reset && !uprightedSinceStep_) uprightNow();
    }
    // Cleared after the tap has run, because uprightNow() sets it. Otherwise an uprighting asked
    // for by the tap would be reported again at the next step.
    uprightedSinceStep_ = false;
    throttle_ = controls.throttle;
    steerInput_ = controls.steer;
    // The wheels turn towards the input at a finite rate, like hands on a wheel.
    float rate = maxSteerAngle > 0 ? steerSpeed / maxSteerAngle * dt : 1.0f;
    // With 150 degrees per second, 32 degrees of lock and a step of 0.02 s, the change is at most
    // 0.094 per step, so going from centre to full lock takes 11 steps.
    steering_ += std::clamp(steerInput_ - steering_, -rate, rate);
    applyControls();
    if (isPlayer && services().audio) services().audio->setEngineSpeed(speed());
}

void VehicleController::lightControls() {
    Input* input = services().input;
    // With input off or absent the values are 0, and the calls below then put the lights out
    // instead of leaving them as they were.
    const bool on = inputEnabled && input;
    const float v = on ? input->axis("Vertical") : 0.0f, h = on ? input->axis("Horizontal") : 0.0f;
    // Q / E lean the truck where tilt steers by the arrows (no tilt reading): the arrows show it.
    const float lean = on && tiltSteering && !input->devices().tiltSensor ? input->tilt() : 0.0f;
    // Keeps a stick that rests slightly off centre from lighting anything.
    constexpr float kLitFrom = 0.1f;
    auto light = [](HoldButton* b, bool lit) {
        if (b) b->lit = lit;
    };
    light(gasPedal, v > kLitFrom);
    light(brakePedal, v < -kLitFrom);
    light(steerLeft, h < -kLitFrom || lean < -kLitFrom);
    light(steerRight, h > kLitFrom || lean > kLitFrom);
}

void VehicleController::update() {
    placeWheelObjects();
    lightControls();
    // While the player drives, the arrows steer: the menu highlight leaves them alone. Game
    // time stopped (a pause panel) gives them back to the menus.
    Time* time = services().time;
    // Without a Time service, the game counts as running.
    if (isPlayer && inputEnabled && services().ui && (!time || time->timeScale > 0))
        services().ui->claimArrowsForDriving();
}

void VehicleController::placeWheelObjects() {
    btRaycastVehicle* v = bulletVehicle();
    if (!v || !body_ || !body_->bulletBody()) return;
    // From the wheel state of the last step; Bullet's own wheel update would clear the
    // wheels' ground contact.
    const btTransform& chassisPose = body_->bulletBody()->getWorldTransform();
    Quat chassis = toQuat(chassisPose.getRotation());
    // `wheels` may have changed length since the vehicle was attached. Bullet's count matches the
    // rest poses captured then, so the smaller number is valid for both lists.
    size_t n = std::min(static_cast<size_t>(v->getNumWheels()), wheels.size());
    const GameObject* lastParent = nullptr;  // wheels usually share one
    Vec3 parentPos(0.0f), parentScale(1.0f);
    Quat parentInverse(1, 0, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        GameObject* w = wheels[i];
        if (!w) continue;
        const btWheelInfo& info = v->getWheelInfo(static_cast<int>(i));
        // Bullet's body transform sits at the centre of mass, the same origin the hub was given in
        // attachToBody(). The wheel's centre lies below the hub by the current suspension length,
        // so a shorter length shows the wheel higher.
        btVector3 hub = chassisPose(info.m_chassisConnectionPointCS);
        btVector3 down = chassisPose.getBasis() * info.m_wheelDirectionCS;
        Vec3 pos = toVec(hub + down * info.m_raycastInfo.m_suspensionLength);
        Quat steer = angleAxis(info.m_steering, Vec3(0, 1, 0));
        Quat spin = angleAxis(info.m_rotation, Vec3(1, 0, 0));
        // Applied from right to left: the object's own rest rotation, the spin about the axle, the
        // steering about the chassis's up axis, then the chassis. With spin and steering swapped,
        // the steering axis would turn with the rolling wheel.
        Quat rot = chassis * steer * spin * wheelRestRotation_[i];
        // Local pose from the parent's pose, without inverting matrices: this runs every frame.
        Transform& t = w->transform();
        if (GameObject* parent = w->parent()) {
            // The parent's pose is worked out again only when the parent differs from the previous
            // wheel's.
            if (parent != lastParent) {
                Quat pr;
                relativePose(*parent, nullptr, parentPos, pr, parentScale);
                parentInverse = glm::inverse(pr);
                lastParent = parent;
            }
            // Undoes the parent's position, rotation and scale in that order, the reverse of how
            // they are applied.
            t.localPosition = (parentInverse * (pos - parentPos)) / parentScale;
            t.localRotation = glm::normalize(parentInverse * rot);
        } else {
            t.localPosition = pos;
            t.localRotation = rot;
        }
    }
}

void VehicleController::resetVehicle() {
    Transform& t = transform();
    Quat rot = t.rotation();
    Vec3 up = rot * Vec3(0, 1, 0);
    // Angle between the vehicle's up axis and the world's: 0 upright, 90 on its side, 180 on its
    // roof. The clamp keeps acos defined when rounding takes up.y just past 1.
    float tilt = glm::degrees(fmath::acos(std::clamp(up.y, -1.0f, 1.0f)));
    // With the default limits, 45 degrees of tilt is left alone, while 90 degrees at 1 m/s is
    // uprighted.
    if (tilt < resetTiltAngle || speed() > resetMaxSpeed) return;
    uprightNow();
}

// Does the uprighting without the tilt and speed checks, so that a tap can repeat a recorded reset
// whatever the pose is now.
void VehicleController::uprightNow() {
    Transform& t = transform();
    Quat rot = t.rotation();
    Vec3 fwd = rot * Vec3(0, 0, 1);
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) {
        fwd = rot * Vec3(0, 1, 0);  // standing on its nose or tail: the roof faces the heading
        fwd.y = 0;
    }
    // With x first, a heading along +z gives yaw 0 and one along +x gives 90 degrees. If neither
    // axis leaves a usable horizontal part, yaw is 0.
    float yaw = glm::length(fwd) < 1e-3f ? 0.0f : fmath::atan2(fwd.x, fwd.z);
    Quat upright = angleAxis(yaw, Vec3(0, 1, 0));
    // Raises the vehicle by a wheel's diameter but at least 1 m: a radius of 0.45 gives 1 m, and
    // 0.6 gives 1.2 m.
    Vec3 pos = t.position() + Vec3(0, std::max(1.0f, 2.0f * wheelRadius), 0);
    RigidBody* b = gameObject().getComponent<RigidBody>();
    if (b) {
        b->teleport(pos, upright);
        // The old motion would otherwise carry on from the new pose and could tip the vehicle over
        // again.
        b->setVelocity(Vec3(0.0f));
        b->setAngularVelocity(Vec3(0.0f));
    } else {
        t.setPositionAndRotation(pos, upright);
    }
    if (btRaycastVehicle* v = bulletVehicle()) v->resetSuspension();
    // Stays set until the next fixedUpdate(), which hands it to the tap.
    uprightedSinceStep_ = true;
}

}  // namespace bh
