// FollowCamera: a chase camera with smoothing and terrain clearance.
#include "platform/render/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Terrain.h"
#include "platform/settings/SettingsStore.h"

namespace bh {

BH_REGISTER(FollowCamera) {
    c.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("smoothing", &FollowCamera::smoothing)
        .field("groundClearance", &FollowCamera::groundClearance)
        .field("mode", &FollowCamera::mode)
        .field("seePast", &FollowCamera::seePast)
        .order(1000);
}

namespace {

// A live terrain's world matrix and its inverse, taken once for the several probes of one
// placement (nothing moves in between); the same products Transform's point maps compute.
struct TerrainFrame {
    Terrain* terrain;
    Mat4 world, inverse;
};
constexpr size_t kMostTerrains = 8;  // beyond this, probes take each terrain's matrices anew

struct TerrainFrames {
    TerrainFrame frames[kMostTerrains];
    size_t count = 0;
    bool complete = true;  // every live terrain is in `frames`
};

TerrainFrames terrainFrames() {
    TerrainFrames out;
    PhysicsWorld* physics = services().physics;
    if (!physics) return out;
    for (Terrain* t : physics->terrains()) {
        if (!t->isActiveAndEnabled()) continue;
        if (out.count == kMostTerrains) {
            out.complete = false;
            break;
        }
        Mat4 world = t->transform().worldMatrix();
        out.frames[out.count++] = TerrainFrame{t, world, glm::inverse(world)};
    }
    return out;
}

float groundBelow(Vec3 point, const TerrainFrames& frames) {
    if (!frames.complete) return groundHeightBelow(point);
    float best = -1e9f;
    for (size_t i = 0; i < frames.count; ++i) {
        const TerrainFrame& f = frames.frames[i];
        Terrain* t = f.terrain;
        Vec3 local = Vec3(f.inverse * Vec4(point, 1.0f));
        if (std::abs(local.x) > t->size.x * 0.5f || std::abs(local.z) > t->size.z * 0.5f) continue;
        Vec3 ground = Vec3(f.world * Vec4(local.x, t->heightAt(local.x, local.z), local.z, 1.0f));
        best = std::max(best, ground.y);
    }
    return best;
}

}  // namespace

float groundHeightBelow(Vec3 point) {
    float best = -1e9f;
    // The physics world keeps the live terrains; scanning the scene each frame would cost more
    // than the physics step of a whole level.
    PhysicsWorld* physics = services().physics;
    if (!physics) return best;
    for (Terrain* t : physics->terrains()) {
        if (!t->isActiveAndEnabled()) continue;
        const Transform& tf = t->transform();
        Vec3 local = tf.inverseTransformPoint(point);
        if (std::abs(local.x) > t->size.x * 0.5f || std::abs(local.z) > t->size.z * 0.5f) continue;
        Vec3 ground = tf.transformPoint(Vec3(local.x, t->heightAt(local.x, local.z), local.z));
        best = std::max(best, ground.y);
    }
    return best;
}

float clearSight(Vec3 from, Vec3 dir, float span) {
    PhysicsWorld* physics = services().physics;
    if (!physics || span <= 0) return span;
    // The terrain is the ground lift's to handle: the camera rises over a hill rather than dive
    // in. Bodies (the truck, its cargo) are seen past.
    RaycastHit hit;
    return physics->raycastScenery(from, dir, span, hit) ? hit.distance : span;
}

namespace {
// Closest the camera comes to the look point when scenery pulls it in, and the gap it keeps
// in front of the obstacle (the near clip plane must stay on this side of it).
constexpr float kNearestToLook = 1.2f;
constexpr float kObstacleGap = 0.4f;

struct View {
    float distance, height;
};
View viewOf(int32_t mode, float distance, float height) {
    switch (mode) {
        case FollowCamera::ChaseFar:
            return {distance * 1.6f, height * 1.5f};
        case FollowCamera::Top:
            return {distance * 0.35f, height * 3.2f};
        default:
            return {distance, height};
    }
}
}  // namespace

bool FollowCamera::seenPast(const GameObject* o) const {
    for (; o; o = o->parent())
        if (std::find(seePast.begin(), seePast.end(), o) != seePast.end()) return true;
    return false;
}

Vec3 FollowCamera::outOfColliders(Vec3 pos, Vec3 look) const {
    PhysicsWorld* physics = services().physics;
    if (!physics) return pos;
    // Room around the eye: more than the near clip plane, which would otherwise cut into a wall
    // or the underside of a road overhead and fill the picture with it.
    constexpr float kRoom = 0.5f;
    constexpr float kStep = 0.4f;
    constexpr int kMostSteps = 16;
    for (int i = 0; i < kMostSteps; ++i) {
        bool inScenery = false, inLoad = false;
        for (Collider* c : physics->overlapSphereColliders(pos, kRoom)) {
            if (c->isTrigger || c->kind() == Collider::Kind::Terrain) continue;
            // The truck, its load and what the sight passes: rise over them. Scenery: come
            // closer to the truck, in front of it, as the sight line does.
            if (c->attachedRigidbody() || seenPast(&c->gameObject()))
                inLoad = true;
            else
                inScenery = true;
        }
        if (!inScenery && !inLoad) break;
        const Vec3 toLook = look - pos;
        const float d = glm::length(toLook);
        if (inScenery && d > kNearestToLook)
            pos += toLook / d * std::min(kStep, d - kNearestToLook);
        else
            pos.y += kStep;
    }
    return pos;
}

float FollowCamera::clearSightPast(Vec3 from, Vec3 dir, float span) const {
    PhysicsWorld* physics = services().physics;
    if (!physics || span <= 0) return span;
    auto passable = [&](const GameObject* o) { return seenPast(o); };
    // A ray that starts inside a shape does not hit it, so each cast goes on from just past
    // what it may pass. A few are enough: the load on one truck.
    constexpr int kMostPassed = 4;
    constexpr float kStepPast = 0.05f;
    float travelled = 0;
    for (int i = 0; i <= kMostPassed; ++i) {
        RaycastHit hit;
        if (!physics->raycastScenery(from + dir * travelled, dir, span - travelled, hit)) return span;
        if (!passable(hit.object)) return travelled + hit.distance;
        travelled += hit.distance + kStepPast;
        if (travelled >= span) return span;
    }
    return travelled;
}

void FollowCamera::onStart() {
    if (SettingsStore* settings = services().settings) {
        const int32_t stored = settings->getInt(kCameraModeKey, ChaseNear);
        mode = stored >= 0 && stored < ModeCount ? stored : ChaseNear;
    }
    snap();
}

void FollowCamera::snap() {
    placed_ = false;
    place(1.0f);
}

void FollowCamera::update() {
    if (services().input && services().input->keyPressed(Key::Camera)) {
        mode = (mode + 1) % ModeCount;
        if (SettingsStore* settings = services().settings) settings->setInt(kCameraModeKey, mode);
    }
    float dt = services().time ? services().time->deltaTime : 0.0f;
    float follow = smoothing <= 0 ? 1.0f : 1.0f - std::exp(-smoothing * dt);
    place(follow);
}

void FollowCamera::place(float follow) {
    if (!target) return;
    const Transform& t = target->transform();
    Vec3 focus = t.position();
    // A teleported target (restart, placement) should not drag the camera across the map.
    if (placed_ && glm::length(focus - lastTarget_) > std::max(20.0f, distance * 3)) placed_ = false;
    if (!placed_) follow = 1.0f;
    lastTarget_ = focus;

    // Follow the flat heading only: a pitching or rolling truck must not swing the camera, and
    // an upside-down one keeps the last good heading.
    Vec3 fwd = t.forward();
    Vec3 flat(fwd.x, 0, fwd.z);
    if (glm::length(flat) > 0.2f) {
        flat = glm::normalize(flat);
        heading_ =
            placed_ ? glm::normalize(glm::mix(heading_, flat, std::clamp(follow * 1.2f, 0.0f, 1.0f))) : flat;
    }

    Vec3 look = focus + Vec3(0, lookHeight, 0);
    const View view = viewOf(mode, distance, height);
    Vec3 desired = focus - heading_ * view.distance + Vec3(0, view.height, 0);
    Vec3 pos = placed_ ? glm::mix(transform().position(), desired, follow) : desired;

    // Stay above the ground under the camera and along the sight line, so hills between the
    // camera and the truck do not hide it.
    const TerrainFrames ground = terrainFrames();
    float lift = groundBelow(pos, ground) + groundClearance - pos.y;
    for (int i = 1; i <= 3; ++i) {
        float s = static_cast<float>(i) / 4.0f;
        Vec3 p = glm::mix(pos, look, s);
        float need = groundBelow(p, ground) + groundClearance * 0.5f - p.y;
        if (need > 0) lift = std::max(lift, need / (1.0f - s));
    }
    if (lift > 0) pos.y += lift;

    // Scenery between the truck and the camera: come in front of it. Not smoothed, so the
    // truck is never hidden for a frame; the next frames ease back out once the sight is clear.
    Vec3 back = pos - look;
    const float span = glm::length(back);
    if (span > kNearestToLook) {
        back /= span;
        const float clear = clearSightPast(look, back, span);
        if (clear < span) {
            pos = look + back * std::max(kNearestToLook, clear - kObstacleGap);
            pos.y = std::max(pos.y, groundBelow(pos, ground) + groundClearance);
        }
    }

    pos = outOfColliders(pos, look);

    Vec3 dir = look - pos;
    if (glm::length(dir) < 1e-4f) dir = heading_;
    dir = glm::normalize(dir);
    Quat rot = glm::quatLookAtLH(dir, Vec3(0, 1, 0));
    transform().setPositionAndRotation(pos, rot);
    placed_ = true;
}

}  // namespace bh
