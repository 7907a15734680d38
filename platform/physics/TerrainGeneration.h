// TerrainGeneration: a terrain's heights and road weights made from its fields, on this
// thread and on helpers, possibly beside other work until they are needed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/TerrainCache.h"

namespace bh {

// Every field that shapes a terrain's grid.
struct TerrainShape {
    int32_t seed = 1;
    Vec3 size{0.0f};
    int32_t samples = 2;  // along each side
    Vec2 spacing{1.0f};   // between samples, in x and z
    float hillScale = 1;
    float roughness = 0;
    std::vector<Vec3> road;
    float roadWidth = 0;
    float shoulder = 0;
    float bumpHeight = 0;

    // The bits of every field: equal keys give equal data.
    std::vector<uint32_t> key() const;
};

// Starts generating `shape`. With `beside`, helper threads take up the work at once (where the
// machine has threads to spare and the grid is large enough to be worth them) while the
// caller goes on with other things; whatever is left when wait() is called is done there.
// Without `beside` everything happens in wait().
std::shared_ptr<TerrainWork> startTerrainGeneration(TerrainShape shape, bool beside);

// 0 off the road .. 1 on it, at a local x, z.
float terrainRoadWeight(const std::vector<Vec3>& road, float roadWidth, float shoulder, float x, float z);

}  // namespace bh
