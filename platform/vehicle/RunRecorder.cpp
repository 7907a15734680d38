// RunRecorder: the controls of every step and the poses at a lower rate.
#include "platform/vehicle/RunRecorder.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bh {

// Looks the vehicle up by id on each call, so one that has gone gives null instead of a stale
// pointer.
VehicleController* RunRecorder::liveVehicle() const {
    SceneManager* scenes = services().scenes;
    if (!scenes || !vehicle_.valid()) return nullptr;
    return dynamic_cast<VehicleController*>(scenes->find(vehicle_));
}

namespace {

uint64_t outsideMovesNow() {
    return services().physics ? services().physics->outsideMoves() : 0;
}

}  // namespace

// While recording, the end count is read live. Otherwise it is the count kept by stop(), so bodies
// moved after the run ended don't change the answer.
bool RunRecorder::reproducible() const {
    const uint64_t end = mode_ == Mode::Recording ? outsideMovesNow() : outsideMovesAtStop_;
    return end == outsideMovesAtStart_;
}

RigidBody* RunRecorder::bodyOfVehicle() const {
    VehicleController* v = liveVehicle();
    return v ? v->gameObject().getComponent<RigidBody>() : nullptr;
}

void RunRecorder::record(VehicleController& vehicle, const std::vector<GameObject*>& cargo,
                         const std::string& level) {
    // Has to come first: it adds the earlier run's closing sample and frees the earlier vehicle's
    // tap, and both need the members overwritten below.
    stop();
    mode_ = Mode::Recording;
    velocityWritten_ = false;
    outsideMovesAtStart_ = outsideMovesAtStop_ = outsideMovesNow();
    vehicle_ = vehicle.id();
    bodies_.clear();
    bodies_.push_back(vehicle.gameObject().id());
    // Null cargo is dropped, and so is cargo beyond kMaxBodies, which counts the vehicle too. The
    // list then stays fixed for the recording, because samplePoses() uses its size as the stride.
    for (GameObject* c : cargo)
        if (c && bodies_.size() < ReplayLimits::kMaxBodies) bodies_.push_back(c->id());
    run_ = Replay{};
    run_.level = level;
    run_.stepSeconds = services().time ? services().time->fixedDeltaTime : Time::kFixedStep;
    run_.bodies = static_cast<uint32_t>(bodies_.size());
    vehicle.controlsTap = this;
}

void RunRecorder::play(VehicleController& vehicle, const Replay& run) {
    stop();
    mode_ = Mode::Playing;
    vehicle_ = vehicle.id();
    // Only the address is kept, so the caller's run must stay alive until stop().
    playing_ = &run;
    next_ = 0;
    vehicle.controlsTap = this;
}

void RunRecorder::stop() {
    if (mode_ == Mode::Idle) return;
    if (mode_ == Mode::Recording) {
        // step() samples before a step, so the pose after the last one is still due when the count
        // is a multiple. With poseEvery 5, ten steps have samples at 0 and 5, and this adds the
        // one at 10; twelve steps need none.
        if (run_.steps.size() % run_.poseEvery == 0) samplePoses();
        outsideMovesAtStop_ = outsideMovesNow();
    }
    // A tap that someone else has since put on the vehicle is left in place.
    if (VehicleController* v = liveVehicle())
        if (v->controlsTap == this) v->controlsTap = nullptr;
    mode_ = Mode::Idle;
    playing_ = nullptr;
}

void RunRecorder::samplePoses() {
    SceneManager* scenes = services().scenes;
    // Poses lie in one flat list, a block per sample. With 3 bodies and 7 poses stored, body 1
    // finds its previous pose at 7 - 3 = 4.
    for (size_t i = 0; i < bodies_.size(); ++i) {
        GameObject* o = scenes ? scenes->find(bodies_[i]) : nullptr;
        // A body that went keeps its last pose, so that the samples stay in step.
        BodyPose p =
            run_.poses.size() >= bodies_.size() ? run_.poses[run_.poses.size() - bodies_.size()] : BodyPose{};
        if (o) p = {o->transform().position(), o->transform().rotation()};
        run_.poses.push_back(p);
    }
}

void RunRecorder::step(VehicleControls& controls, bool& reset) {
    if (mode_ == Mode::Recording) {
        if (run_.steps.size() >= ReplayLimits::kMaxSteps) return;  // a run that long keeps its start
        if (run_.steps.size() % run_.poseEvery == 0) samplePoses();
        RunStep s{controls.throttle, controls.steer, reset};
        if (velocityWritten_)
            if (RigidBody* body = bodyOfVehicle()) {
                s.setsVelocity = true;
                s.velocity = body->velocity();
            }
        // Cleared even if no body was found, so a write is never credited to a later step.
        velocityWritten_ = false;
        run_.steps.push_back(s);
    } else if (mode_ == Mode::Playing && playing_) {
        // Leaves both arguments as they came, so the input drives, though the mode stays Playing
        // until stop().
        if (next_ >= playing_->steps.size()) return;
        const RunStep& s = playing_->steps[next_++];
        controls = {s.throttle, s.steer};
        reset = s.reset;
        if (s.setsVelocity)
            if (RigidBody* body = bodyOfVehicle()) body->setVelocity(s.velocity);
    }
}

}  // namespace bh
