// Camera registration, matrices and the choice of the drawing camera.
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

namespace bh {

// Registers the camera's fields by name, and derives left-handed view and projection matrices from
// its transform and those fields on each call, caching nothing.
BH_REGISTER(Camera) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth);
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    float nearZ = std::max(nearClip, 0.01f);
    // Keeps far beyond near, since the projection divides by their difference: with both clips 0,
    // near becomes 0.01 and far 0.02.
    float farZ = std::max(farClip, nearZ * 2.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 0.01f), nearZ, farZ);
}

Camera* activeCamera() {
    SceneManager* scenes = services().scenes;
    if (!scenes) return nullptr;
    Camera* best = nullptr;
    // The strict comparison keeps the earlier camera on a tie: depths 0, 5, 5 pick the second.
    for (Camera* c : scenes->findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

}  // namespace bh
