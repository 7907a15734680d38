// Terrain: a heightfield made from a seed and a road, shared by the physics and the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bh {

class PhysicsWorld;
class TerrainWork;
struct TerrainData;
struct TerrainShape;

// The ground as the renderer draws it, in the terrain object's local space. Triangles are
// split the same way as the physics heightfield, so what is drawn is what wheels touch.
struct TerrainMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<float> road;  // per vertex: 1 on the road, 0 off it, blended on the shoulder
    std::vector<uint32_t> indices;
};

// A square grid of heights centred on the object: gentle hills plus rough ground, and a
// road along a polyline, flattened to the road's height with small bumps. The same fields
// give the same heights on every run. The object gets a TerrainCollider if it has none.
class Terrain : public Component {
public:
    int32_t seed = 1;
    Vec3 size{200.0f, 4.0f, 200.0f};  // width (x), hill height (y), length (z), metres
    int32_t resolution = 129;         // samples along each side
    float hillScale = 60.0f;          // metres between hills
    float roughness = 0.35f;          // height of the rough ground off the road
    // The road: points in local space (y is the road's height), its width, the blend
    // beside it, and the height of the bumps on it.
    std::vector<Vec3> road;
    float roadWidth = 8.0f;
    float shoulder = 6.0f;
    float bumpHeight = 0.08f;

    // Heights row by row: index j * resolution + i is x = -size.x/2 + i * spacingX,
    // z = -size.z/2 + j * spacingZ.
    const std::vector<float>& heights();
    int32_t samples() const;  // resolution, clamped to a usable value
    Vec2 spacing() const;
    float minHeight();
    float maxHeight();
    // Height of the surface at a local x, z (on the same triangles as the heightfield).
    float heightAt(float x, float z);
    // 0 off the road .. 1 on it, at a local x, z.
    float roadWeightAt(float x, float z) const;
    const TerrainMesh& mesh();
    // Changes with every regeneration, so that the renderer and the collider can follow.
    uint32_t revision() const { return revision_; }
    // Rebuilds heights, mesh and collider after the fields changed at run time.
    void regenerate();

    void onFieldsLoaded() override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    ~Terrain() override;

private:
    TerrainShape shape() const;
    void generate();
    const TerrainData& data();

    // What the fields given by a scene file started making (see onFieldsLoaded), kept with
    // their key so that fields changed since then start over.
    struct Early {
        std::vector<uint32_t> key;
        std::shared_ptr<const TerrainData> data;  // ready at once (kept from before)
        std::shared_ptr<TerrainWork> work;        // or under way
    };
    Early early_;
    // The data of `key` (the current fields') kept in the world's cache, the work under way
    // for them, or else new work, started `beside` the caller (see startTerrainGeneration).
    Early lookUp(std::vector<uint32_t> key, bool beside) const;

    // Shared with the physics world's cache and every terrain made from the same fields.
    std::shared_ptr<const TerrainData> data_;
    TerrainMesh mesh_;
    bool meshBuilt_ = false;
    uint32_t revision_ = 0;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace bh
