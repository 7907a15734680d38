// GlMesh: buffer uploads, instance attributes and view volumes.
#include "platform/render/gl/GlMesh.h"

#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>

namespace bh {

void upload(MeshBuffers& b, const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices,
            GLenum usage) {
    // The vertex array's name stands for all three: they are made together here and zeroed
    // together by release(), so a released MeshBuffers can be uploaded to again.
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
    }
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), usage);
    // The element buffer binding is stored in the bound vertex array, so this must come after
    // binding b.vao; a draw then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), usage);
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, tint)));
    glBindVertexArray(0);
    // Counts indices, not triangles or vertices, so two triangles give 6 and an empty mesh gives
    // 0.
    b.count = static_cast<GLsizei>(indices.size());
}

void release(MeshBuffers& b) {
    if (!b.vao) return;
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
    // Zeroing the names makes a second release() do nothing.
    b = {};
}

void pointInstances(size_t offset) {
    using I = MeshInstance;
    auto stride = static_cast<GLsizei>(sizeof(I));
    // A matrix attribute takes one location per column, here 3 to 6. Each column is 16 bytes, so
    // column 2 starts 32 bytes into the model.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kInstanceFirst + c);
        glVertexAttribPointer(kInstanceFirst + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + offsetof(I, model) + c * 4 * sizeof(float)));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        glVertexAttribDivisor(kInstanceFirst + c, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + offsetof(I, color)));
    glVertexAttribDivisor(7, 1);
    // The normal matrix is nine packed floats, 12 bytes a column, so column 2 starts 24 bytes in
    // and lands at location 10.
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(8 + c);
        glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + offsetof(I, normal) + c * 3 * sizeof(float)));
        glVertexAttribDivisor(8 + c, 1);
    }
}

MeshInstance makeInstance(const Mat4& model, Vec4 color) {
    MeshInstance in{};
    std::memcpy(in.model, &model[0][0], sizeof in.model);
    in.color[0] = color.r, in.color[1] = color.g, in.color[2] = color.b, in.color[3] = color.a;
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
    // scale of (2, 1, 1) gives (0.5, 1, 1). The model's upper 3x3 must be invertible.
    glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    std::memcpy(in.normal, &n[0][0], sizeof in.normal);
    return in;
}

void constantInstance(const Mat4& model, Vec4 color) {
    // A constant value is read only while its array is disabled. That switch belongs to the bound
    // vertex array, so pointInstances() must run again before it draws instances from a buffer.
    for (GLuint c = 0; c < 11; ++c)
        if (c >= kInstanceFirst) glDisableVertexAttribArray(c);
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(kInstanceFirst + c, &model[static_cast<int>(c)][0]);
    glVertexAttrib4f(7, color.r, color.g, color.b, color.a);
    glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    for (GLuint c = 0; c < 3; ++c) glVertexAttrib3fv(8 + c, &n[static_cast<int>(c)][0]);
}

Frustum::Frustum(const Mat4& m) {
    // glm indexes columns, so after transposing, t[i] is row i of `m`. A clip-space point is
    // inside when -w <= x <= w, which makes row 3 plus or minus row 0 the left and right planes; y
    // and z follow alike.
    Mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // With a unit normal, dot plus w is a true distance that can be compared with a radius: (0, 0,
    // 2, 6) becomes (0, 0, 1, 3).
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
}

// Distances are positive inside. With r = 2, a centre at -3 is rejected and one at -1 kept. A
// sphere outside near a corner may still pass, as each plane is tested alone.
bool Frustum::sees(Vec3 c, float r) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

bool Frustum::sees(Vec3 a, Vec3 b, float r) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), a) + p.w < -r && glm::dot(Vec3(p), b) + p.w < -r) return false;
    return true;
}

bool Frustum::seesBox(Vec3 c, Vec3 e) const {
    // The box reaches |normal| · e towards the plane: normal (0.6, 0.8, 0) with half extents (1,
    // 2, 5) gives 2.2, so it is outside once its centre lies beyond -2.2.
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -glm::dot(glm::abs(Vec3(p)), e)) return false;
    return true;
}

}  // namespace bh
