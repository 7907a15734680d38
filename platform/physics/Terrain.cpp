// Terrain generation: seeded value noise for hills and rough ground, a bumpy flat road.
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"

namespace bh {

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

namespace {

// Integer hashing keeps the noise identical on every machine and run (no library RNG).
uint32_t hash3(int32_t x, int32_t z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(z) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float lattice(int32_t x, int32_t z, uint32_t seed) {
    return static_cast<float>(hash3(x, z, seed) >> 8) * (2.0f / 16777215.0f) - 1.0f;  // -1..1
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float valueNoise(float x, float z, uint32_t seed) {
    float fx = std::floor(x), fz = std::floor(z);
    auto ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
    float u = smooth(x - fx), v = smooth(z - fz);
    float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
    float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

float fbm(float x, float z, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int k = 0; k < 4; ++k) {
        sum += amp * valueNoise(x, z, seed + static_cast<uint32_t>(k) * 101u);
        norm += amp;
        x *= 2.03f;
        z *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;  // -1..1
}

float smoothstep(float e0, float e1, float x) {
    if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return smooth(t);
}

struct RoadPoint {
    float distance = 1e30f;  // from the centre line, in x-z
    float along = 0;         // metres along the road
    float lateral = 0;       // signed offset across it
    float height = 0;
};

RoadPoint nearestOnRoad(const std::vector<Vec3>& road, float x, float z) {
    RoadPoint best;
    float travelled = 0;
    for (size_t i = 0; i + 1 < road.size(); ++i) {
        Vec2 a(road[i].x, road[i].z), b(road[i + 1].x, road[i + 1].z), p(x, z);
        Vec2 ab = b - a;
        float len2 = glm::dot(ab, ab);
        float len = std::sqrt(len2);
        float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        Vec2 q = a + ab * t;
        float d = glm::length(p - q);
        if (d < best.distance) {
            best.distance = d;
            best.along = travelled + t * len;
            best.height = road[i].y + (road[i + 1].y - road[i].y) * t;
            Vec2 n = len > 0 ? Vec2(-ab.y, ab.x) / len : Vec2(0, 0);
            best.lateral = glm::dot(p - q, n);
        }
        travelled += len;
    }
    if (road.size() == 1) {
        best.distance = glm::length(Vec2(x - road[0].x, z - road[0].z));
        best.height = road[0].y;
    }
    return best;
}

}  // namespace

int32_t Terrain::samples() const { return std::clamp(resolution, 2, 4097); }

Vec2 Terrain::spacing() const {
    float n = static_cast<float>(samples() - 1);
    return Vec2(std::max(size.x, 0.01f) / n, std::max(size.z, 0.01f) / n);
}

float Terrain::roadWeightAt(float x, float z) const {
    if (road.empty()) return 0.0f;
    RoadPoint r = nearestOnRoad(road, x, z);
    return 1.0f - smoothstep(roadWidth * 0.5f, roadWidth * 0.5f + shoulder, r.distance);
}

float Terrain::sample(float x, float z) const {
    auto s = static_cast<uint32_t>(seed);
    float hs = std::max(hillScale, 0.1f);
    float hills = size.y * (0.5f + 0.5f * fbm(x / hs, z / hs, s));
    float rough = roughness * valueNoise(x / 1.7f, z / 1.7f, s + 7u);
    float ground = hills + rough;
    if (road.empty()) return ground;
    RoadPoint r = nearestOnRoad(road, x, z);
    float bumps = bumpHeight * (0.6f * valueNoise(r.along / 2.5f, r.lateral / 3.0f, s + 13u) +
                                0.4f * valueNoise(r.along / 1.1f, r.lateral / 1.5f, s + 17u));
    float onRoad = r.height + bumps;
    float t = smoothstep(roadWidth * 0.5f, roadWidth * 0.5f + shoulder, r.distance);
    return onRoad + (ground - onRoad) * t;
}

void Terrain::generate() {
    int32_t n = samples();
    Vec2 step = spacing();
    heights_.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0f);
    minHeight_ = 1e30f;
    maxHeight_ = -1e30f;
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            float x = -size.x * 0.5f + static_cast<float>(i) * step.x;
            float z = -size.z * 0.5f + static_cast<float>(j) * step.y;
            float h = sample(x, z);
            heights_[static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i)] = h;
            minHeight_ = std::min(minHeight_, h);
            maxHeight_ = std::max(maxHeight_, h);
        }
    if (maxHeight_ - minHeight_ < 1e-3f) maxHeight_ = minHeight_ + 1e-3f;  // a flat field still has a range
    generated_ = true;
    meshBuilt_ = false;
    ++revision_;
}

const std::vector<float>& Terrain::heights() {
    if (!generated_) generate();
    return heights_;
}

float Terrain::minHeight() {
    heights();
    return minHeight_;
}

float Terrain::maxHeight() {
    heights();
    return maxHeight_;
}

float Terrain::heightAt(float x, float z) {
    const std::vector<float>& h = heights();
    int32_t n = samples();
    Vec2 step = spacing();
    float gx = std::clamp((x + size.x * 0.5f) / step.x, 0.0f, static_cast<float>(n - 1));
    float gz = std::clamp((z + size.z * 0.5f) / step.y, 0.0f, static_cast<float>(n - 1));
    int32_t i = std::min(static_cast<int32_t>(gx), n - 2), j = std::min(static_cast<int32_t>(gz), n - 2);
    float u = gx - static_cast<float>(i), v = gz - static_cast<float>(j);
    auto at = [&](int32_t a, int32_t b) {
        return h[static_cast<size_t>(b) * static_cast<size_t>(n) + static_cast<size_t>(a)];
    };
    // The quad is split from (i, j+1) to (i+1, j), as the physics heightfield does.
    if (u + v <= 1.0f) return at(i, j) + (at(i + 1, j) - at(i, j)) * u + (at(i, j + 1) - at(i, j)) * v;
    return at(i + 1, j + 1) + (at(i, j + 1) - at(i + 1, j + 1)) * (1.0f - u) +
           (at(i + 1, j) - at(i + 1, j + 1)) * (1.0f - v);
}

const TerrainMesh& Terrain::mesh() {
    const std::vector<float>& h = heights();
    if (meshBuilt_) return mesh_;
    int32_t n = samples();
    Vec2 step = spacing();
    auto idx = [n](int32_t i, int32_t j) { return static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i); };
    mesh_ = TerrainMesh{};
    mesh_.positions.resize(h.size());
    mesh_.normals.resize(h.size());
    mesh_.road.resize(h.size());
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            float x = -size.x * 0.5f + static_cast<float>(i) * step.x;
            float z = -size.z * 0.5f + static_cast<float>(j) * step.y;
            mesh_.positions[idx(i, j)] = Vec3(x, h[idx(i, j)], z);
            float hl = h[idx(std::max(i - 1, 0), j)], hr = h[idx(std::min(i + 1, n - 1), j)];
            float hd = h[idx(i, std::max(j - 1, 0))], hu = h[idx(i, std::min(j + 1, n - 1))];
            mesh_.normals[idx(i, j)] = glm::normalize(Vec3((hl - hr) / (2 * step.x), 1.0f, (hd - hu) / (2 * step.y)));
            mesh_.road[idx(i, j)] = roadWeightAt(x, z);
        }
    mesh_.indices.reserve(static_cast<size_t>(n - 1) * static_cast<size_t>(n - 1) * 6);
    for (int32_t j = 0; j + 1 < n; ++j)
        for (int32_t i = 0; i + 1 < n; ++i) {
            auto a = static_cast<uint32_t>(idx(i, j)), b = static_cast<uint32_t>(idx(i + 1, j));
            auto c = static_cast<uint32_t>(idx(i, j + 1)), d = static_cast<uint32_t>(idx(i + 1, j + 1));
            // Counter-clockwise seen from above (+y).
            mesh_.indices.insert(mesh_.indices.end(), {a, c, b, b, c, d});
        }
    meshBuilt_ = true;
    return mesh_;
}

void Terrain::regenerate() {
    generate();
    if (auto* collider = gameObject().getComponent<TerrainCollider>()) collider->refresh();
}

void Terrain::onEnable() {
    world_ = services().physics;
    if (world_) world_->impl().terrains.push_back(this);
}

void Terrain::onDisable() {
    if (!world_) return;
    auto& list = world_->impl().terrains;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    world_ = nullptr;
}

Terrain::~Terrain() { onDisable(); }

void Terrain::onCreate() {
    heights();
    if (!gameObject().getComponent<TerrainCollider>()) gameObject().addComponent<TerrainCollider>();
}

}  // namespace bh
