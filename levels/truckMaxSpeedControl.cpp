// The speed governor: every frame, an axis at or over the limit loses one unit of speed.
#include "levels/truckMaxSpeedControl.h"

#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/RunRecorder.h"
#include "platform/vehicle/VehicleController.h"

BH_REGISTER(truckMaxSpeedControl) {
    c.field("rbdy", &truckMaxSpeedControl::rbdy, bh::Access::Private)
        .field("speedvehicle", &truckMaxSpeedControl::speedvehicle)
        .field("xn", &truckMaxSpeedControl::xn, bh::Access::Private)
        .field("yn", &truckMaxSpeedControl::yn, bh::Access::Private)
        .field("zn", &truckMaxSpeedControl::zn, bh::Access::Private)
        .field("kp", &truckMaxSpeedControl::kp);
}

void truckMaxSpeedControl::onStart() {
    rbdy = gameObject().getComponent<bh::RigidBody>();
}

namespace {
// The braked value of one axis, or the value itself when it is under the limit.
bool pullBack(float v, float limit, float& out) {
    if (!(v >= limit || v <= -limit)) return false;
    if (v > 0) {
        out = v - 1.0f;
        return true;
    }
    if (v < 0) {
        out = v + 1.0f;
        return true;
    }
    return false;  // a limit of 0 or less meets 0 itself: a standing truck is left alone
}
}  // namespace

void truckMaxSpeedControl::update() {
    if (!rbdy) return;
    // The governor brakes once a frame, and frames fall on steps differently every time: a run
    // recorded keeps its writes at their steps, and a run replayed gets them back from there.
    auto* vehicle = gameObject().getComponent<bh::VehicleController>();
    auto* recorder = vehicle ? dynamic_cast<bh::RunRecorder*>(vehicle->controlsTap) : nullptr;
    if (recorder && recorder->playing()) return;
    const bh::Vec3 v = rbdy->velocity();
    xn = v.x;
    yn = v.y;
    zn = v.z;
    speedvehicle = v;
    // Each write starts again from the velocity read above, so with several axes over the
    // limit only the last of them is braked this frame; the others follow in later frames.
    float nv = 0.0f;
    auto brake = [&](bh::Vec3 braked) {
        rbdy->setVelocity(braked);
        if (recorder) recorder->noteVelocityWrite();
    };
    if (pullBack(xn, kp, nv)) brake(bh::Vec3(nv, yn, zn));
    if (pullBack(yn, kp, nv)) brake(bh::Vec3(xn, nv, zn));
    if (pullBack(zn, kp, nv)) brake(bh::Vec3(xn, yn, nv));
}
