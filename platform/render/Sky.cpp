// Sky registration and lookup.
#include "platform/render/Sky.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

namespace bh {

// Registers the sky's colours, fog range and sun switch by name, and finds the sky in use by a
// fresh search on each call.
BH_REGISTER(Sky) {
    c.field("topColor", &Sky::topColor)
        .field("horizonColor", &Sky::horizonColor)
        .field("groundColor", &Sky::groundColor)
        .field("ambientColor", &Sky::ambientColor)
        .field("fogColor", &Sky::fogColor)
        .field("fogStart", &Sky::fogStart)
        .field("fogEnd", &Sky::fogEnd)
        .field("sun", &Sky::sun);
}

Sky* activeSky() {
    SceneManager* scenes = services().scenes;
    // Without a scene manager the result is the same null as for a scene with no active sky.
    if (!scenes) return nullptr;
    for (Sky* s : scenes->findObjectsOfType<Sky>())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace bh
