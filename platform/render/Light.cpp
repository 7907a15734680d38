// Light registration and lookup.
#include "platform/render/Light.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

namespace bh {

// Registers the light's fields by name and finds the light in use; activeLight() searches through
// the scene manager on each call, so no pointer is cached here.
BH_REGISTER(Light) {
    c.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowDistance", &Light::shadowDistance);
}

Vec3 Light::direction() const {
    Vec3 d = transform().forward();
    float len = glm::length(d);
    // Dividing by a near-zero length would give infinities or NaN, so such a light shines straight
    // down.
    return len > 1e-6f ? d / len : Vec3(0, -1, 0);
}

Light* activeLight() {
    SceneManager* scenes = services().scenes;
    if (!scenes) return nullptr;
    for (Light* l : scenes->findObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace bh
