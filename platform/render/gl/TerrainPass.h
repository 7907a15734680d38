// TerrainPass: the ground. Each Terrain's mesh goes to the GPU in square tiles with coarser
// index ranges for far ones, is rebuilt when its revision moves, and is drawn near to far, the
// tiles a caster's shadow can reach apart from the rest (those skip the shadow lookup).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/gl/GlMesh.h"

namespace bh {

// Where the ground's vertices carry their place against the road (metres across, along).
inline constexpr GLuint kGroundRoadAttribute = 11;

class LitProgram;
class SceneManager;
class ShadowPass;
struct SceneStats;

class TerrainPass {
public:
    TerrainPass() = default;
    ~TerrainPass();
    TerrainPass(const TerrainPass&) = delete;
    TerrainPass& operator=(const TerrainPass&) = delete;

    // Uploads new and changed terrains and drops the ones gone from the scene.
    void collect(SceneManager& scenes);
    // The visible tiles and their steps, once a frame; then draw() takes each program's part.
    void prepare(const Mat4& viewProj, Vec3 eye, const ShadowPass& shadows, SceneStats& stats);
    // The part that needs the shadow lookup (`shadowed`) or the rest. With `textured` (the
    // textured ground program, its detail texture bound) that program draws and is left in
    // use, each terrain giving it its road; else the program in use draws.
    void draw(bool shadowed, bool shadowsOn, const LitProgram* textured, SceneStats& stats);

    // The terrain is cut into square tiles, each with index ranges at 1, 2, 4 and 8 grid steps.
    static constexpr int kSteps = 4;
    struct Tile {
        Vec3 centre, extent;     // local bounds
        GLsizei offset[kSteps];  // bytes into the index buffer
        GLsizei count[kSteps];
        // Each step's range starts with its rows of quads (the skirts follow): how many rows,
        // and indices a row; and the local z of the first and the last row's far edge.
        GLsizei rows[kSteps];
        GLsizei rowIndices[kSteps];
        float z0, z1;
    };

private:
    struct Ground {
        MeshBuffers buffers;
        GLuint roadVbo = 0;  // each vertex's metres across and along the road
        float roadHalfWidth = 4.0f;
        bool markings = false;
        uint32_t revision = 0;
        Mat4 model{1};
        bool seen = false;
        std::vector<Tile> tiles;        // empty: drawn whole from the mesh's own indices
        std::vector<uint32_t> indices;  // the tiles' index ranges, when each frame joins its own
        int triangles = 0;
        // This frame's draw, worked out once for both programs: the visible tiles near to far,
        // or, joined, how many indices of the uploaded list take the shadowed program (the
        // rest the plain one).
        struct Visible {
            float distance;
            const Tile* tile;
            int level;
            bool shadowed;  // the shadow's square reaches it
        };
        std::vector<Visible> visible;
        size_t joinedShadowed = 0, joinedCount = 0;
    };
    // By the Terrain component's serial.
    std::map<uint64_t, Ground> grounds_;
    std::vector<GLsizei> drawCounts_;
    std::vector<const void*> drawOffsets_;
    std::vector<uint32_t> joinedRanges_, plainRanges_;
};

}  // namespace bh
