// Sky: the colours above and around a scene, and its fog.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {

class Sky : public Component {
public:
    Vec4 topColor{0.26f, 0.50f, 0.86f, 1.0f};
    Vec4 horizonColor{0.72f, 0.84f, 0.95f, 1.0f};
    Vec4 groundColor{0.42f, 0.45f, 0.40f, 1.0f};   // below the horizon, seen past the terrain's edge
    Vec4 ambientColor{0.42f, 0.46f, 0.55f, 1.0f};  // light that reaches faces turned from the sun
    Vec4 fogColor{0.72f, 0.82f, 0.92f, 1.0f};
    float fogStart = 60;  // metres from the camera where fog begins
    float fogEnd = 320;   // where it hides everything
    bool sun = true;      // a sun disc in the light's direction
};

// The first active, enabled sky in scene order, or null (the renderer then uses the defaults).
Sky* activeSky();

}  // namespace bh
