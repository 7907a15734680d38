// FollowCamera: keeps its object behind and above a target vehicle, never under the ground.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {

class GameObject;

// Settings key of the chosen view; every chase camera of every game shares it.
inline constexpr const char* kCameraModeKey = "cameraMode";

// Runs late in the frame (after the logic has moved things) and moves only its own object; put
// it on the object that carries the Camera. Scenery between the truck and the camera pulls the
// camera in front of it, so a tree or a wall never hides the truck; the truck's own body and
// everything else that moves (its cargo), triggers and the terrain (the camera rises over hills)
// do not count. The eye itself never sits inside a collider: out of scenery it comes towards the
// truck, out of a body (the truck, its load) it rises.
class FollowCamera : public Component {
public:
    // The views the camera key steps through; the scene's distance and height are the near chase.
    enum Mode : int32_t { ChaseNear = 0, ChaseFar = 1, Top = 2, ModeCount = 3 };

    GameObject* target = nullptr;
    float distance = 9;            // behind the target, metres
    float height = 3.6f;           // above the target
    float lookHeight = 1.2f;       // the point looked at, above the target's origin
    float smoothing = 5;           // how fast it catches up, per second; 0 snaps every frame
    float groundClearance = 0.8f;  // least height above the terrain under and before it
    int32_t mode = ChaseNear;      // read from the settings on start, stepped by Key::Camera
    // Objects the sight passes through as it does through bodies, with their children: load
    // that stands without a body at times (a crate waiting on the truck for the start) must not
    // pull the camera into it.
    std::vector<GameObject*> seePast;

    void onStart() override;
    void update() override;
    // Jumps straight to the resting position behind the target (after a teleport or a load).
    void snap();

private:
    void place(float follow);
    float clearSightPast(Vec3 from, Vec3 dir, float span) const;
    bool seenPast(const GameObject* o) const;
    // Moves the eye out of any collider it would sit in (see the class comment).
    Vec3 outOfColliders(Vec3 pos, Vec3 look) const;
    Vec3 heading_{0, 0, 1};
    Vec3 lastTarget_{0.0f};
    bool placed_ = false;
};

// Height of the ground (terrain) below a point, or a very low value where there is none.
float groundHeightBelow(Vec3 point);

// How far from `from` along the unit vector `dir` the sight stays clear of scenery, up to
// `span`: colliders on a rigid body (vehicles, cargo), terrains and triggers are seen past.
float clearSight(Vec3 from, Vec3 dir, float span);

}  // namespace bh
