// FollowCamera: keeps its object behind and above a target vehicle, never under the ground.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {

class GameObject;

// Runs late in the frame (after the logic has moved things) and moves only its own object; put
// it on the object that carries the Camera.
class FollowCamera : public Component {
public:
    GameObject* target = nullptr;
    float distance = 9;           // behind the target, metres
    float height = 3.6f;          // above the target
    float lookHeight = 1.2f;      // the point looked at, above the target's origin
    float smoothing = 5;          // how fast it catches up, per second; 0 snaps every frame
    float groundClearance = 0.8f; // least height above the terrain under and before it

    void onStart() override;
    void update() override;
    // Jumps straight to the resting position behind the target (after a teleport or a load).
    void snap();

private:
    void place(float follow);
    Vec3 heading_{0, 0, 1};
    Vec3 lastTarget_{0.0f};
    bool placed_ = false;
};

// Height of the ground (terrain) below a point, or a very low value where there is none.
float groundHeightBelow(Vec3 point);

}  // namespace bh
