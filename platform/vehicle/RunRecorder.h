// RunRecorder: records a run of the player's vehicle, or drives the vehicle from a recorded one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/ObjectId.h"
#include "platform/data/ReplayFile.h"
#include "platform/vehicle/VehicleController.h"

namespace bh {

class GameObject;
class RigidBody;

// Becomes the vehicle's controls tap. Recording, each fixed step adds the controls the input
// gave, and every `poseEvery` steps the poses of the vehicle and its cargo as the step found
// them (sample i is the pose at i × poseEvery steps after the start). Playing, each fixed step
// gives the recorded controls instead of the input, until the steps run out; then the input
// has the vehicle again. The recorder holds its vehicle and cargo by id: a vehicle or box that
// goes away is skipped, never touched. It takes itself off the vehicle in stop() and when it
// is destroyed, so it may die before or after its vehicle.
class RunRecorder : public ControlsTap {
public:
    RunRecorder() = default;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;
    ~RunRecorder() override { stop(); }

    // Starts a new recording of `vehicle` carrying `cargo` (in a fixed order: the replay's
    // bodies are the vehicle, then these). The level names the run in its file.
    void record(VehicleController& vehicle, const std::vector<GameObject*>& cargo, const std::string& level);
    // Drives `vehicle` from `run`'s steps, from the next fixed step on.
    void play(VehicleController& vehicle, const Replay& run);
    // The run is over (finished or given up): the vehicle's own input drives again. A recording
    // gets its closing pose sample here, so its samples cover every step.
    void stop();

    bool recording() const { return mode_ == Mode::Recording; }
    bool playing() const { return mode_ == Mode::Playing; }
    // Steps recorded or played so far.
    size_t steps() const { return mode_ == Mode::Playing ? next_ : run_.steps.size(); }
    // Whether the recorded steps replay the run: nothing moved bodies from outside the
    // simulation (the autopilot's `place`) while it was recorded. Holds after stop() too.
    bool reproducible() const;
    // The run as recorded (header fields finishTime, money, gameVersion and dataHash are the
    // caller's to fill in).
    const Replay& run() const { return run_; }
    Replay& run() { return run_; }

    // The level set the vehicle's velocity outside the step (between two steps): recording,
    // the next step keeps the velocity the step finds, to the bit. A level that writes while
    // playing() does not write: the step gives the recorded velocity back at the same step.
    void noteVelocityWrite() { velocityWritten_ = true; }

    void step(VehicleControls& controls, bool& reset) override;

private:
    enum class Mode { Idle, Recording, Playing };
    void samplePoses();
    VehicleController* liveVehicle() const;
    RigidBody* bodyOfVehicle() const;

    Mode mode_ = Mode::Idle;
    ComponentId vehicle_;
    std::vector<ObjectId> bodies_;  // the vehicle's object, then the cargo
    Replay run_;
    const Replay* playing_ = nullptr;
    size_t next_ = 0;
    bool velocityWritten_ = false;
    uint64_t outsideMovesAtStart_ = 0;
    uint64_t outsideMovesAtStop_ = 0;
};

}  // namespace bh
