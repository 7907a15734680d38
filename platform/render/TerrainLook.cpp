// TerrainLook registration and the paint rule.
#include "platform/render/TerrainLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Registry.h"

namespace bh {

// Exposes the paint settings by field name and turns them into a vertex colour. terrainColour lays
// ground, slope and road over one another in that order, so a road also covers steep rock. The
// noise comes from the position alone, with no stored state, so equal inputs give equal colours.
BH_REGISTER(TerrainLook) {
    c.field("groundColor", &TerrainLook::groundColor)
        .field("roadColor", &TerrainLook::roadColor)
        .field("slopeColor", &TerrainLook::slopeColor)
        .field("variation", &TerrainLook::variation)
        .field("roadMarkings", &TerrainLook::roadMarkings)
        .onePerObject();
}

namespace {
// Unsigned arithmetic wraps, so negative cells hash without signed overflow; the low 16 bits
// become -1..1.
float hashNoise(int x, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65535.0f * 2.0f - 1.0f;
}

float valueNoise(float x, float z) {
    float fx = std::floor(x), fz = std::floor(z);
    int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    float u = x - fx, v = z - fz;
    // Smoothing the fractions flattens the blend at cell edges, which hides the lattice.
    u = u * u * (3 - 2 * u);
    v = v * v * (3 - 2 * v);
    float a = hashNoise(ix, iz), b = hashNoise(ix + 1, iz), c = hashNoise(ix, iz + 1),
          d = hashNoise(ix + 1, iz + 1);
    return (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
}
}  // namespace

Vec3 terrainColour(const TerrainLook& look, float road, Vec3 normal, Vec3 p) {
    float k = std::clamp(look.variation, 0.0f, 1.0f);
    // Large patches of lighter and darker grass, with fine speckle on top.
    float patches =
        valueNoise(p.x * 0.045f, p.z * 0.045f) * 0.7f + valueNoise(p.x * 0.21f, p.z * 0.21f) * 0.3f;
    float speckle =
        hashNoise(static_cast<int>(std::floor(p.x * 1.3f)), static_cast<int>(std::floor(p.z * 1.3f)));
    Vec3 ground = Vec3(look.groundColor) * (1.0f + patches * k * 1.6f + speckle * k * 0.25f);
    // Drier, yellower grass on the patches' light side.
    ground = glm::mix(ground, ground * Vec3(1.12f, 1.05f, 0.8f), std::clamp(patches, 0.0f, 1.0f) * 0.6f);
    // Plain ground down to normal.y 0.9, full slope colour from 0.65; 0.775 gives half of each.
    float steep = std::clamp((0.9f - normal.y) / 0.25f, 0.0f, 1.0f);
    ground = glm::mix(ground, Vec3(look.slopeColor) * (1.0f + speckle * k * 0.4f), steep);
    // The road: worn tracks darker than the middle, small stones as speckle.
    Vec3 roadCol = Vec3(look.roadColor) * (1.0f + speckle * k * 0.45f + patches * k * 0.5f);
    float r = std::clamp(road, 0.0f, 1.0f);
    // The smoothed weight softens the road's edge: 0.25 becomes about 0.16. The clamp is needed
    // because the variation factors can push a channel past 1.
    return glm::clamp(glm::mix(ground, roadCol, r * r * (3 - 2 * r)), Vec3(0.0f), Vec3(1.0f));
}

}  // namespace bh
