// Primitive meshes: every shape fits the unit cube around the origin. Low-poly on purpose:
// the look is flat-coloured shapes, and a software rasteriser pays for every vertex.
#include "platform/render/PrimitiveMesh.h"

#include <cmath>

namespace bh {

namespace {
constexpr Vec4 kTinted{1, 1, 1, 1};

struct Builder {
    MeshData m;
    // Segments around cylinders, cones and wheels; the sphere's rings and segments.
    int round = 14, rings = 8, sphereSegments = 14;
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

Vec3 onCircle(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}
float angleOf(int i, int segments) {
    return 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
}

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

// A flat disc (r0 = 0) or ring facing `normal` (up or down) at height y.
void disc(Builder& b, int segments, float y, float r0, float r1, Vec3 normal, Vec4 tint) {
    uint32_t centre = r0 <= 0 ? b.add({0, y, 0}, normal, tint) : 0;
    uint32_t inner = 0, outer = b.add(onCircle(0, r1, y), normal, tint);
    if (r0 > 0) inner = b.add(onCircle(0, r0, y), normal, tint);
    uint32_t firstOuter = outer, firstInner = inner;
    for (int i = 1; i <= segments; ++i) {
        bool last = i == segments;
        uint32_t o = last ? firstOuter : b.add(onCircle(angleOf(i, segments), r1, y), normal, tint);
        if (r0 <= 0) {
            b.tri(centre, outer, o, normal);
        } else {
            uint32_t in = last ? firstInner : b.add(onCircle(angleOf(i, segments), r0, y), normal, tint);
            b.quad(inner, outer, o, in, normal);
            inner = in;
        }
        outer = o;
    }
}

// The side of a cylinder; `facing` is 1 for an outer wall, -1 for the wall of a recess.
void tube(Builder& b, int segments, float y0, float y1, float radius, Vec4 tint, float facing = 1) {
    uint32_t first0 = b.add(onCircle(0, radius, y0), onCircle(0, facing, 0), tint);
    uint32_t first1 = b.add(onCircle(0, radius, y1), onCircle(0, facing, 0), tint);
    uint32_t p0 = first0, p1 = first1;
    for (int i = 1; i <= segments; ++i) {
        float a = angleOf(i, segments);
        bool last = i == segments;
        uint32_t q0 = last ? first0 : b.add(onCircle(a, radius, y0), onCircle(a, facing, 0), tint);
        uint32_t q1 = last ? first1 : b.add(onCircle(a, radius, y1), onCircle(a, facing, 0), tint);
        b.quad(p0, q0, q1, p1, onCircle((angleOf(i - 1, segments) + a) * 0.5f, facing, 0));
        p0 = q0;
        p1 = q1;
    }
}

void cylinder(Builder& b) {
    tube(b, b.round, -0.5f, 0.5f, 0.5f, kTinted);
    disc(b, b.round, 0.5f, 0, 0.5f, {0, 1, 0}, kTinted);
    disc(b, b.round, -0.5f, 0, 0.5f, {0, -1, 0}, kTinted);
}

void sphere(Builder& b) {
    const int rings = b.rings, seg = b.sphereSegments;
    auto at = [](float t, float a) {
        return Vec3(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
    };
    // A grid of (rings + 1) x (seg + 1) vertices; the seam column repeats the first.
    uint32_t base = static_cast<uint32_t>(b.m.vertices.size());
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= seg; ++s) {
            Vec3 v = at(kPi * static_cast<float>(r) / rings, angleOf(s, seg));
            b.add(v * 0.5f, v);
        }
    auto idx = [&](int r, int s) { return base + static_cast<uint32_t>(r * (seg + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < seg; ++s) {
            Vec3 mid = at(kPi * (static_cast<float>(r) + 0.5f) / rings, angleOf(s, seg) + kPi / seg);
            if (r > 0) b.tri(idx(r, s), idx(r + 1, s), idx(r, s + 1), mid);
            if (r < rings - 1) b.tri(idx(r, s + 1), idx(r + 1, s), idx(r + 1, s + 1), mid);
        }
}

void cone(Builder& b) {
    // Side normals lean up by the slope: radius 0.5 over height 1. Each face has its own tip
    // vertex so the tip's normal follows the face.
    auto n = [](float a) { return Vec3(std::cos(a), 0.5f, std::sin(a)); };
    uint32_t first = b.add(onCircle(0, 0.5f, -0.5f), n(0)), prev = first;
    for (int i = 1; i <= b.round; ++i) {
        float a0 = angleOf(i - 1, b.round), a1 = angleOf(i, b.round);
        uint32_t cur = i == b.round ? first : b.add(onCircle(a1, 0.5f, -0.5f), n(a1));
        uint32_t tip = b.add({0, 0.5f, 0}, n((a0 + a1) * 0.5f));
        b.tri(prev, cur, tip, n((a0 + a1) * 0.5f));
        prev = cur;
    }
    disc(b, b.round, -0.5f, 0, 0.5f, {0, -1, 0}, kTinted);
}

void plane(Builder& b) {
    Vec3 n(0, 1, 0);
    uint32_t i0 = b.add({-0.5f, 0, -0.5f}, n), i1 = b.add({0.5f, 0, -0.5f}, n);
    uint32_t i2 = b.add({0.5f, 0, 0.5f}, n), i3 = b.add({-0.5f, 0, 0.5f}, n);
    b.quad(i0, i1, i2, i3, n);
}

// Built standing on Y like a cylinder, then turned to roll about X: tyre in the renderer's
// colour, a lighter sidewall, a recessed light rim and a dark hub cap.
void wheel(Builder& b) {
    const Vec4 sidewall{0.82f, 0.82f, 0.82f, 1};
    const Vec4 rim{0.78f, 0.78f, 0.80f, 0};
    const Vec4 cap{0.45f, 0.46f, 0.50f, 0};
    tube(b, b.round, -0.5f, 0.5f, 0.5f, kTinted);
    for (float side : {1.0f, -1.0f}) {
        Vec3 n(0, side, 0);
        disc(b, b.round, 0.5f * side, 0.34f, 0.5f, n, sidewall);
        disc(b, b.round, 0.47f * side, 0.12f, 0.34f, n, rim);
        disc(b, 8, 0.49f * side, 0, 0.12f, n, cap);
        tube(b, b.round, 0.47f * side, 0.5f * side, 0.34f, rim, -1);  // the step down to the rim
    }
    Quat turn = glm::angleAxis(-kPi * 0.5f, Vec3(0, 0, 1));
    for (MeshVertex& v : b.m.vertices) {
        v.position = turn * v.position;
        v.normal = turn * v.normal;
    }
}
}  // namespace

MeshData buildPrimitive(Primitive p, int detail) {
    Builder b;
    if (detail <= 0) {
        b.round = 7;
        b.rings = 5;
        b.sphereSegments = 8;
    } else if (detail >= 2) {
        b.round = 32;
        b.rings = 16;
        b.sphereSegments = 28;
    }
    switch (p) {
        case Primitive::Box:
            box(b);
            break;
        case Primitive::Cylinder:
            cylinder(b);
            break;
        case Primitive::Sphere:
            sphere(b);
            break;
        case Primitive::Cone:
            cone(b);
            break;
        case Primitive::Plane:
            plane(b);
            break;
        case Primitive::Wheel:
            wheel(b);
            break;
        case Primitive::Count:
            break;
    }
    return std::move(b.m);
}

}  // namespace bh
