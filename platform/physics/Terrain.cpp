// Terrain: the component; its heights come from TerrainGeneration, kept in the world's cache.
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TerrainCache.h"
#include "platform/physics/TerrainGeneration.h"
#include "platform/physics/internal/BulletWorld.h"

namespace bh {

// Turns the component's fields into a heightfield that height queries, the mesh and the collider
// share. Loading the fields finds or starts the generation, onCreate waits for it through
// heights(), and the accessors call generate() themselves when there is no data yet. The finished
// heights are read-only and shared through the physics world's cache, while the mesh is built from
// them on first request. samples() and spacing() follow the fields at once but the stored heights
// do not, so changed fields need regenerate() before the next query.
BH_REGISTER(Terrain) {
    c.field("seed", &Terrain::seed)
        .field("size", &Terrain::size)
        .field("resolution", &Terrain::resolution)
        .field("hillScale", &Terrain::hillScale)
        .field("roughness", &Terrain::roughness)
        .field("road", &Terrain::road)
        .field("roadWidth", &Terrain::roadWidth)
        .field("shoulder", &Terrain::shoulder)
        .field("bumpHeight", &Terrain::bumpHeight)
        .onePerObject();
}

// At least two samples keep the divisor in spacing() above zero and give heightAt() one whole quad
// to read.
int32_t Terrain::samples() const {
    return std::clamp(resolution, 2, 4097);
}

// The z step is in y. By default 200 m over 128 gaps gives 1.5625 m.
Vec2 Terrain::spacing() const {
    float n = static_cast<float>(samples() - 1);
    return Vec2(std::max(size.x, 0.01f) / n, std::max(size.z, 0.01f) / n);
}

float Terrain::roadWeightAt(float x, float z) const {
    return terrainRoadWeight(road, roadWidth, shoulder, x, z);
}

// Takes the clamped sample count, so resolutions 0 and 2 give the same key and share their data.
TerrainShape Terrain::shape() const {
    return TerrainShape{seed,      size, samples(), spacing(), hillScale,
                        roughness, road, roadWidth, shoulder,  bumpHeight};
}

namespace {

TerrainCache* worldCache() {
    PhysicsWorld* world = services().physics;
    return world ? &world->impl().terrainCache : nullptr;
}

}  // namespace

// Prefers finished data, then work under way, then new work, so either data or work is set on
// return. `key` must belong to the current fields, because new work is made from shape() and
// stored under it.
Terrain::Early Terrain::lookUp(std::vector<uint32_t> key, bool beside) const {
    Early e;
    e.key = std::move(key);
    TerrainCache* cache = worldCache();
    if (cache) {
        e.data = cache->find(e.key);
        if (!e.data) e.work = cache->findWork(e.key);
    }
    if (!e.data && !e.work) {
        e.work = startTerrainGeneration(shape(), beside);
        if (cache) cache->addWork(e.key, e.work);
    }
    return e;
}

void Terrain::onFieldsLoaded() {
    // Started now, the heights are made beside the rest of the load; onCreate, which needs
    // them, runs once every object of the scene is built.
    early_ = lookUp(shape().key(), true);
}

void Terrain::generate() {
    std::vector<uint32_t> key = shape().key();
    Early e = std::move(early_);
    // A later call must look up afresh: the empty key differs from every real one, which has at
    // least ten words.
    early_ = Early{};
    // What the load started is what the fields make while they are still those it gave.
    if (e.key != key) e = lookUp(std::move(key), false);
    std::shared_ptr<const TerrainData> data = e.data;
    if (!data) {
        // The calling thread helps with the rows and blocks until all are done.
        data = e.work->wait();
        if (TerrainCache* cache = worldCache()) cache->put(e.key, data);
    }
    data_ = std::move(data);
    meshBuilt_ = false;
    ++revision_;
}

const TerrainData& Terrain::data() {
    if (!data_) generate();
    return *data_;
}

const std::vector<float>& Terrain::heights() {
    return data().heights;
}

float Terrain::minHeight() {
    return data().minHeight;
}

float Terrain::maxHeight() {
    return data().maxHeight;
}

float Terrain::heightAt(float x, float z) {
    const std::vector<float>& h = heights();
    int32_t n = samples();
    Vec2 step = spacing();
    // Places outside the grid take the height of its edge. With the default fields x = 1 gives 101
    // / 1.5625 = 64.64, so column 64 and u = 0.64.
    float gx = std::clamp((x + size.x * 0.5f) / step.x, 0.0f, static_cast<float>(n - 1));
    float gz = std::clamp((z + size.z * 0.5f) / step.y, 0.0f, static_cast<float>(n - 1));
    // On the far edge gx is n - 1; stopping at n - 2 keeps i + 1 inside the row, with u = 1.
    int32_t i = std::min(static_cast<int32_t>(gx), n - 2), j = std::min(static_cast<int32_t>(gz), n - 2);
    float u = gx - static_cast<float>(i), v = gz - static_cast<float>(j);
    auto at = [&](int32_t a, int32_t b) {
        return h[static_cast<size_t>(b) * static_cast<size_t>(n) + static_cast<size_t>(a)];
    };
    // The quad is split from (i, j+1) to (i+1, j), as the physics heightfield does.
    if (u + v <= 1.0f) return at(i, j) + (at(i + 1, j) - at(i, j)) * u + (at(i, j + 1) - at(i, j)) * v;
    // The other triangle is measured back from (i+1, j+1). Where u + v = 1 both formulas give
    // at(i+1, j) * u + at(i, j+1) * v, so the surface has no step at the diagonal.
    return at(i + 1, j + 1) + (at(i, j + 1) - at(i + 1, j + 1)) * (1.0f - u) +
           (at(i + 1, j) - at(i + 1, j + 1)) * (1.0f - v);
}

const TerrainMesh& Terrain::mesh() {
    // Comes before the meshBuilt_ test because it may run generate(), which clears the flag; it
    // also ensures data_ is set for the road weights below.
    const std::vector<float>& h = heights();
    if (meshBuilt_) return mesh_;
    int32_t n = samples();
    Vec2 step = spacing();
    auto idx = [n](int32_t i, int32_t j) {
        return static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i);
    };
    mesh_ = TerrainMesh{};
    mesh_.positions.resize(h.size());
    mesh_.normals.resize(h.size());
    mesh_.road.resize(h.size());
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            float x = -size.x * 0.5f + static_cast<float>(i) * step.x;
            float z = -size.z * 0.5f + static_cast<float>(j) * step.y;
            mesh_.positions[idx(i, j)] = Vec3(x, h[idx(i, j)], z);
            // Border samples stand in for their missing neighbours, which keeps the indices in
            // range.
            float hl = h[idx(std::max(i - 1, 0), j)], hr = h[idx(std::min(i + 1, n - 1), j)];
            float hd = h[idx(i, std::max(j - 1, 0))], hu = h[idx(i, std::min(j + 1, n - 1))];
            mesh_.normals[idx(i, j)] =
                glm::normalize(Vec3((hl - hr) / (2 * step.x), 1.0f, (hd - hu) / (2 * step.y)));
            mesh_.road[idx(i, j)] = data_->roadWeights[idx(i, j)];
        }
    mesh_.indices.reserve(static_cast<size_t>(n - 1) * static_cast<size_t>(n - 1) * 6);
    for (int32_t j = 0; j + 1 < n; ++j)
        for (int32_t i = 0; i + 1 < n; ++i) {
            // Both triangles share the edge b-c, the same diagonal heightAt() uses.
            auto a = static_cast<uint32_t>(idx(i, j)), b = static_cast<uint32_t>(idx(i + 1, j));
            auto c = static_cast<uint32_t>(idx(i, j + 1)), d = static_cast<uint32_t>(idx(i + 1, j + 1));
            // Counter-clockwise seen from above (+y).
            mesh_.indices.insert(mesh_.indices.end(), {a, c, b, b, c, d});
        }
    meshBuilt_ = true;
    return mesh_;
}

void Terrain::regenerate() {
    // The collider's heightfield reads the old heights until it is rebuilt.
    std::shared_ptr<const TerrainData> old = data_;
    generate();
    // Must follow generate(), so that the collider finds the new heights. The mesh waits for the
    // next mesh() call.
    if (auto* collider = gameObject().getComponent<TerrainCollider>()) collider->refresh();
}

void Terrain::onEnable() {
    world_ = services().physics;
    if (world_) world_->impl().terrains.push_back(this);
}

// Does nothing when not registered, so the destructor can call it again after a normal disable. It
// uses the remembered world, whose list holds this raw pointer.
void Terrain::onDisable() {
    if (!world_) return;
    auto& list = world_->impl().terrains;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    world_ = nullptr;
}

Terrain::~Terrain() {
    onDisable();
}

void Terrain::onCreate() {
    // Finishes the heights before a collider is added.
    heights();
    if (!gameObject().getComponent<TerrainCollider>()) gameObject().addComponent<TerrainCollider>();
}

}  // namespace bh
