// DriveKeeper: stretches of a few seconds from the script's end pose, each ending under way.
#include "bench/support/DriveKeeper.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Placement.h"
#include "platform/vehicle/VehicleController.h"

namespace bh::bench {

namespace {
// Shorter than the shortest run from the start pose to a wall in the shipped scenes.
constexpr float kStretchSeconds = 3.0f;
// Slower than this at the end of a stretch, the vehicle was stopped by something.
constexpr float kUnderWay = 1.0f;
}  // namespace

DriveKeeper::DriveKeeper(Engine& engine) {
    for (VehicleController* v : engine.scenes().findObjectsOfType<VehicleController>()) {
        vehicle_ = v;
        break;
    }
    if (!vehicle_) return;
    position_ = vehicle_->gameObject().transform().position();
    rotation_ = vehicle_->gameObject().transform().rotation();
}

void DriveKeeper::afterFrame(float dt) {
    if (!vehicle_) return;
    stretch_ += dt;
    if (stretch_ < kStretchSeconds) return;
    const float speed = vehicle_->speed();
    slowest_ = stretches_ == 0 ? speed : std::min(slowest_, speed);
    ++stretches_;
    placeWithLoad(vehicle_->gameObject(), position_, rotation_);
    stretch_ = 0;
}

bool DriveKeeper::droveAllTheWay(std::string& why) const {
    if (!vehicle_) {
        why = "no vehicle in the scene";
        return false;
    }
    // A drive shorter than one stretch is judged by where it is now.
    const float slowest = stretches_ == 0 ? vehicle_->speed() : slowest_;
    if (slowest >= kUnderWay) return true;
    why = "the vehicle stood (" + std::to_string(slowest) + " m/s at the end of a stretch)";
    return false;
}

}  // namespace bh::bench
