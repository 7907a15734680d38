// Ghost: a translucent copy of a recorded run's vehicle and cargo, moved by the run's poses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/ReplayFile.h"

namespace bh {

class GameObject;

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
    // (every field as it is) onto a child object, translucent and casting no shadow, at the pose
    // it has relative to its source. Earlier looks go. The ghost starts at time 0.
    void show(std::shared_ptr<const Replay> recorded, const std::vector<GameObject*>& sources);
    // Advances `time` by the frame's game time (so a pause stops the ghost too) and poses the
    // vehicle and the boxes; past the finish the ghost stays at the run's last pose.
    void update() override;

    const Replay* replay() const { return replay_.get(); }

private:
    void pose();

    std::shared_ptr<const Replay> replay_;
    std::vector<GameObject*> bodies_;  // children standing for the cargo (body 1, 2, ...)
};

}  // namespace bh
