// GlMesh: what every 3D pass shares: meshes in GPU buffers, the per-instance attributes fed from
// a buffer or as constants, and view volumes for culling.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/gl/Gl.h"

namespace bh {

// Attribute locations 3..10 carry the instance: model matrix columns, colour, normal matrix.
inline constexpr GLuint kInstanceFirst = 3;

// One mesh to draw, as the instance buffer holds it.
struct MeshInstance {
    float model[16];
    float color[4];
    float normal[9];
};

struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// Creates the buffers on first use, then replaces their contents; attributes 0..2 are the
// vertex's position, normal and tint.
void upload(MeshBuffers& b, const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices,
            GLenum usage = GL_STATIC_DRAW);
void release(MeshBuffers& b);

// Points the instance attributes of the bound VAO at `offset` bytes into the bound buffer.
void pointInstances(size_t offset);
MeshInstance makeInstance(const Mat4& model, Vec4 color);
// Single draws (the terrain, see-through meshes) feed the instance attributes as constants.
void constantInstance(const Mat4& model, Vec4 color);

// The six planes of a view volume (Gribb and Hartmann), for sphere and box tests.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m);
    bool sees(Vec3 c, float r) const;
    // A sphere swept from `a` to `b` (a caster and the end of its shadow): outside only when
    // both ends are beyond the same plane, since the distance to a plane is linear along it.
    bool sees(Vec3 a, Vec3 b, float r) const;
    // A box given by its centre and half extents along the world axes.
    bool seesBox(Vec3 c, Vec3 e) const;
};

inline Vec3 rgb(Vec4 c) {
    return {c.r, c.g, c.b};
}

}  // namespace bh
