// Light: the sun of a scene, a directional light along its object's forward.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {

class Light : public Component {
public:
    Vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowDistance = 60;  // metres around the camera that get shadows

    // Direction the light travels, normalised.
    Vec3 direction() const;
};

// The first active, enabled light in scene order, or null.
Light* activeLight();

}  // namespace bh
