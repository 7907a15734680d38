// Triangle meshes of the MeshRenderer primitives, built on the CPU once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace bh {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    // rgb multiplies the renderer's colour when a is 1; when a is 0, rgb is the colour itself
    // (a wheel's hub stays light whatever the tyre colour).
    Vec4 tint;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

// `detail` 1 is the usual mesh; 0 a coarse one for things far away or only casting shadows;
// 2 a smooth one for things that fill much of the screen.
constexpr int kPrimitiveDetails = 3;
MeshData buildPrimitive(Primitive p, int detail = 1);

}  // namespace bh
