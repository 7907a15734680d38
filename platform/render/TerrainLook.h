// TerrainLook: the colours a Terrain on the same object is painted with.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {

// Optional: a Terrain without one gets these defaults (grass, dirt road, rocky slopes).
class TerrainLook : public Component {
public:
    Vec4 groundColor{0.36f, 0.52f, 0.24f, 1.0f};
    Vec4 roadColor{0.56f, 0.49f, 0.38f, 1.0f};
    Vec4 slopeColor{0.50f, 0.46f, 0.40f, 1.0f};  // steep ground
    float variation = 0.12f;                     // how much the colour wanders, 0..1
    bool roadMarkings = false;                   // painted edge and centre lines (high quality)
};

// Colour of one terrain vertex: `road` is its road weight, `normal` its (local) normal, `p` its
// local position (for the colour's wandering).
Vec3 terrainColour(const TerrainLook& look, float road, Vec3 normal, Vec3 p);

}  // namespace bh
