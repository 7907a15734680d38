// Ghost: a translucent copy of a recorded run's vehicle and cargo, moved by the run's poses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/ReplayFile.h"

namespace bh {

class GameObject;

// The run's vehicle's wheels, so that the ghost's turn and steer as the real ones did: each
// rolls by the way the vehicle went (its poses), and the steering ones follow the run's recorded
// steering at the rate the vehicle's own wheels follow it.
struct GhostWheels {
    std::vector<GameObject*> wheels;  // the vehicle's wheel objects, by index
    std::vector<int32_t> steering;    // the indices of the wheels that steer
    float radius = 0.45f;             // metres
    float maxSteerDegrees = 30.0f;
    float steerDegreesPerSecond = 150.0f;
};

// A look and nothing more: its object carries no collider and no body, so the physics world
// never knows it; it touches no trigger, counts as no cargo and moves nothing. Its object stands
// where the run's vehicle stood at `time` (so the autopilot prints the ghost's place), and one
// child per cargo box stands where that box stood.
class Ghost : public Component {
public:
    std::string run;        // the level of the run shown
    float time = 0;         // seconds into the run
    float duration = 0;     // the run's finish time
    bool playing = true;    // false: the ghost stands at `time`
    float opacity = 0.35f;  // how much of the ghost shows, 0..1

    // Builds the look of `sources` (the run's bodies: the vehicle, then its cargo, in the run's
    // order) from their MeshRenderers as they stand now: each renderer below a source is copied
    // (every field as it is, and the model it drew) onto a child object, translucent and
    // casting no shadow, at the pose it has relative to its source. Earlier looks go. The ghost
    // starts at time 0. The looks of `wheels` (below the vehicle) hang on a child each, which
    // turns and steers.
    void show(std::shared_ptr<const Replay> recorded, const std::vector<GameObject*>& sources,
              const GhostWheels& wheels = {});
    // Advances `time` by the frame's game time (so a pause stops the ghost too) and poses the
    // vehicle and the boxes; past the finish the ghost stays at the run's last pose.
    void update() override;

    const Replay* replay() const { return replay_.get(); }

private:
    void pose();
    void showWheels(GameObject& vehicle, const GhostWheels& wheels);
    void poseWheels();

    std::shared_ptr<const Replay> replay_;
    std::vector<GameObject*> bodies_;  // children standing for the cargo (body 1, 2, ...)
    struct Wheel {
        GameObject* holder;
        Quat rest;  // its turn against the vehicle when the looks were copied
        bool steers;
    };
    std::vector<Wheel> wheels_;
    float wheelRadius_ = 0.45f;
    // Through the run: metres rolled forward at each pose sample, and the steering wheels'
    // angle (radians) after each step.
    std::vector<float> rolled_;
    std::vector<float> steerAngle_;
};

}  // namespace bh
