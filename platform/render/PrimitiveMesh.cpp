// Primitive meshes: every shape fits the unit cube around the origin.
#include "platform/render/PrimitiveMesh.h"

#include <cmath>

namespace bh {

namespace {
constexpr Vec4 kTinted{1, 1, 1, 1};

struct Builder {
    MeshData m;
    uint32_t add(Vec3 p, Vec3 n, Vec4 tint = kTinted) {
        m.vertices.push_back({p, glm::normalize(n), tint});
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    // a, b, c as given; flips the order when it would face against `outward`.
    void tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
        if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
        tri(a, b, c, outward);
        tri(a, c, d, outward);
    }
};

Vec3 onCircle(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

void box(Builder& b) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(n, u);
        Vec3 c = n * 0.5f;
        uint32_t i0 = b.add(c - u * 0.5f - v * 0.5f, n), i1 = b.add(c + u * 0.5f - v * 0.5f, n);
        uint32_t i2 = b.add(c + u * 0.5f + v * 0.5f, n), i3 = b.add(c - u * 0.5f + v * 0.5f, n);
        b.quad(i0, i1, i2, i3, n);
    }
}

// A disc facing `normal` (up or down) at height y, from radius r0 (0 for a full disc) to r1.
void disc(Builder& b, int segments, float y, float r0, float r1, Vec3 normal, Vec4 tint) {
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        if (r0 <= 0) {
            uint32_t c = b.add({0, y, 0}, normal, tint);
            b.tri(c, b.add(onCircle(a0, r1, y), normal, tint), b.add(onCircle(a1, r1, y), normal, tint), normal);
        } else {
            uint32_t p0 = b.add(onCircle(a0, r0, y), normal, tint), p1 = b.add(onCircle(a1, r0, y), normal, tint);
            uint32_t q0 = b.add(onCircle(a0, r1, y), normal, tint), q1 = b.add(onCircle(a1, r1, y), normal, tint);
            b.quad(p0, q0, q1, p1, normal);
        }
    }
}

// The side of a cylinder; `facing` is 1 for an outer wall, -1 for the wall of a recess.
void tube(Builder& b, int segments, float y0, float y1, float radius, Vec4 tint, float facing = 1) {
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        Vec3 n0 = onCircle(a0, facing, 0), n1 = onCircle(a1, facing, 0);
        uint32_t p0 = b.add(onCircle(a0, radius, y0), n0, tint), p1 = b.add(onCircle(a1, radius, y0), n1, tint);
        uint32_t q0 = b.add(onCircle(a0, radius, y1), n0, tint), q1 = b.add(onCircle(a1, radius, y1), n1, tint);
        b.quad(p0, p1, q1, q0, onCircle((a0 + a1) * 0.5f, facing, 0));
    }
}

void cylinder(Builder& b) {
    const int seg = 28;
    tube(b, seg, -0.5f, 0.5f, 0.5f, kTinted);
    disc(b, seg, 0.5f, 0, 0.5f, {0, 1, 0}, kTinted);
    disc(b, seg, -0.5f, 0, 0.5f, {0, -1, 0}, kTinted);
}

void sphere(Builder& b) {
    const int rings = 14, seg = 24;
    for (int r = 0; r < rings; ++r) {
        float t0 = kPi * r / rings, t1 = kPi * (r + 1) / rings;
        for (int s = 0; s < seg; ++s) {
            float a0 = 2 * kPi * s / seg, a1 = 2 * kPi * (s + 1) / seg;
            auto at = [](float t, float a) { return Vec3(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a)); };
            Vec3 v00 = at(t0, a0), v01 = at(t0, a1), v10 = at(t1, a0), v11 = at(t1, a1);
            uint32_t i00 = b.add(v00 * 0.5f, v00), i01 = b.add(v01 * 0.5f, v01);
            uint32_t i10 = b.add(v10 * 0.5f, v10), i11 = b.add(v11 * 0.5f, v11);
            Vec3 mid = at((t0 + t1) * 0.5f, (a0 + a1) * 0.5f);
            if (r > 0) b.tri(i00, i10, i01, mid);
            if (r < rings - 1) b.tri(i01, i10, i11, mid);
        }
    }
}

void cone(Builder& b) {
    const int seg = 28;
    // Side normals lean up by the slope: radius 0.5 over height 1.
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg, am = (a0 + a1) * 0.5f;
        auto n = [](float a) { return glm::normalize(Vec3(std::cos(a), 0.5f, std::sin(a))); };
        uint32_t p0 = b.add(onCircle(a0, 0.5f, -0.5f), n(a0)), p1 = b.add(onCircle(a1, 0.5f, -0.5f), n(a1));
        uint32_t tip = b.add({0, 0.5f, 0}, n(am));
        b.tri(p0, p1, tip, n(am));
    }
    disc(b, seg, -0.5f, 0, 0.5f, {0, -1, 0}, kTinted);
}

void plane(Builder& b) {
    Vec3 n(0, 1, 0);
    uint32_t i0 = b.add({-0.5f, 0, -0.5f}, n), i1 = b.add({0.5f, 0, -0.5f}, n);
    uint32_t i2 = b.add({0.5f, 0, 0.5f}, n), i3 = b.add({-0.5f, 0, 0.5f}, n);
    b.quad(i0, i1, i2, i3, n);
}

// Built standing on Y like a cylinder, then turned to roll about X.
void wheel(Builder& b) {
    const int seg = 28;
    const Vec4 sidewall{0.82f, 0.82f, 0.82f, 1};
    const Vec4 rim{0.78f, 0.78f, 0.80f, 0};
    const Vec4 cap{0.45f, 0.46f, 0.50f, 0};
    tube(b, seg, -0.5f, 0.5f, 0.5f, kTinted);
    for (float side : {1.0f, -1.0f}) {
        Vec3 n(0, side, 0);
        disc(b, seg, 0.5f * side, 0.34f, 0.5f, n, sidewall);
        disc(b, seg, 0.47f * side, 0.12f, 0.34f, n, rim);
        disc(b, seg, 0.49f * side, 0, 0.12f, n, cap);
        tube(b, seg, 0.47f * side, 0.5f * side, 0.34f, rim, -1);  // the step down to the rim
    }
    Quat turn = glm::angleAxis(-kPi * 0.5f, Vec3(0, 0, 1));
    for (MeshVertex& v : b.m.vertices) {
        v.position = turn * v.position;
        v.normal = turn * v.normal;
    }
}
}  // namespace

MeshData buildPrimitive(Primitive p) {
    Builder b;
    switch (p) {
        case Primitive::Box: box(b); break;
        case Primitive::Cylinder: cylinder(b); break;
        case Primitive::Sphere: sphere(b); break;
        case Primitive::Cone: cone(b); break;
        case Primitive::Plane: plane(b); break;
        case Primitive::Wheel: wheel(b); break;
        case Primitive::Count: break;
    }
    return std::move(b.m);
}

}  // namespace bh
