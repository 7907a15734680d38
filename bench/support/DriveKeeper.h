// DriveKeeper: keeps a benchmark's vehicle under way for as long as the benchmark measures it.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace bh {
class Engine;
class VehicleController;
}  // namespace bh

namespace bh::bench {

// The town's streets and the forest's track meet a wall or a tree a few seconds after the drive
// script lets go, and a vehicle standing at a wall is not the drive the figures name. So every
// few seconds of game time the vehicle goes back, with its load, to where the script left it,
// and drives off again. Each stretch's last speed is kept for the benchmark's check.
class DriveKeeper {
public:
    // Takes the active vehicle and its pose as the drive script left them.
    explicit DriveKeeper(Engine& engine);
    // After every frame of the drive, outside the part that is timed.
    void afterFrame(float dt);
    // True when every stretch ended under way; otherwise false with `why`.
    bool droveAllTheWay(std::string& why) const;

private:
    VehicleController* vehicle_ = nullptr;
    Vec3 position_{0.0f};
    Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float stretch_ = 0;  // game seconds since the last return to the start
    float slowest_ = 0;  // the lowest end-of-stretch speed, m/s
    int stretches_ = 0;
};

}  // namespace bh::bench
