// Terrain heights stay bit for bit what the levels were tuned on: every terrain in the shipped
// scenes and prefabs against a plain reference generator, and the road lookup on hard layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Terrain.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/Files.h"

using namespace bh;
using bhtest::PhysicsTest;
namespace fs = std::filesystem;

namespace {

// The generator as the levels were tuned on it: every sample measured against every road
// segment. Written out here on purpose, so that a faster generator is held to it.
namespace reference {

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
    return static_cast<float>(hash3(x, z, seed) >> 8) * (2.0f / 16777215.0f) - 1.0f;
}

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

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
    return sum / norm;
}

float smoothstep(float e0, float e1, float x) {
    if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return smooth(t);
}

struct RoadPoint {
    float distance = 1e30f;
    float along = 0;
    float lateral = 0;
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

float sample(const Terrain& t, float x, float z) {
    auto s = static_cast<uint32_t>(t.seed);
    float hs = std::max(t.hillScale, 0.1f);
    float hills = t.size.y * (0.5f + 0.5f * fbm(x / hs, z / hs, s));
    float rough = t.roughness * valueNoise(x / 1.7f, z / 1.7f, s + 7u);
    float ground = hills + rough;
    if (t.road.empty()) return ground;
    RoadPoint r = nearestOnRoad(t.road, x, z);
    float bumps = t.bumpHeight * (0.6f * valueNoise(r.along / 2.5f, r.lateral / 3.0f, s + 13u) +
                                  0.4f * valueNoise(r.along / 1.1f, r.lateral / 1.5f, s + 17u));
    float onRoad = r.height + bumps;
    float w = smoothstep(t.roadWidth * 0.5f, t.roadWidth * 0.5f + t.shoulder, r.distance);
    return onRoad + (ground - onRoad) * w;
}

// Heights and the per-vertex road weights of the mesh.
void generate(const Terrain& t, std::vector<float>& heights, std::vector<float>& road) {
    int32_t n = t.samples();
    Vec2 step = t.spacing();
    heights.clear();
    road.clear();
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            float x = -t.size.x * 0.5f + static_cast<float>(i) * step.x;
            float z = -t.size.z * 0.5f + static_cast<float>(j) * step.y;
            heights.push_back(sample(t, x, z));
            float w = 0.0f;
            if (!t.road.empty())
                w = 1.0f - smoothstep(t.roadWidth * 0.5f, t.roadWidth * 0.5f + t.shoulder,
                                      nearestOnRoad(t.road, x, z).distance);
            road.push_back(w);
        }
}

}  // namespace reference

// Equal as bits, so that -0 against 0 or a changed last digit shows.
::testing::AssertionResult sameBits(const std::vector<float>& want, const std::vector<float>& got) {
    if (want.size() != got.size())
        return ::testing::AssertionFailure() << "sizes " << want.size() << " and " << got.size();
    for (size_t k = 0; k < want.size(); ++k)
        if (std::memcmp(&want[k], &got[k], sizeof(float)) != 0)
            return ::testing::AssertionFailure()
                   << "sample " << k << ": " << want[k] << " against " << got[k];
    return ::testing::AssertionSuccess();
}

// Regenerates from the fields as they are now and compares.
void expectLikeReference(Terrain& t, const std::string& where) {
    t.regenerate();
    std::vector<float> heights, road;
    reference::generate(t, heights, road);
    EXPECT_TRUE(sameBits(heights, t.heights())) << where;
    std::vector<float> meshRoad = t.mesh().road;
    EXPECT_TRUE(sameBits(road, meshRoad)) << where;
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_EQ(t.minHeight(), *lo) << where;
    EXPECT_EQ(t.maxHeight(), std::max(*hi, *lo + 1e-3f)) << where;
}

// Sets the Terrain from a component's fields in a data file; false for a field it does not know.
bool readTerrain(const nlohmann::json& fields, Terrain& t, std::string& unknown) {
    auto vec3 = [](const nlohmann::json& v) {
        return Vec3(v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>());
    };
    for (const auto& [key, value] : fields.items()) {
        if (key == "seed")
            t.seed = value.get<int32_t>();
        else if (key == "size")
            t.size = vec3(value);
        else if (key == "resolution")
            t.resolution = value.get<int32_t>();
        else if (key == "hillScale")
            t.hillScale = value.get<float>();
        else if (key == "roughness")
            t.roughness = value.get<float>();
        else if (key == "roadWidth")
            t.roadWidth = value.get<float>();
        else if (key == "shoulder")
            t.shoulder = value.get<float>();
        else if (key == "bumpHeight")
            t.bumpHeight = value.get<float>();
        else if (key == "road") {
            t.road.clear();
            for (const auto& p : value) t.road.push_back(vec3(p));
        } else {
            unknown = key;
            return false;
        }
    }
    return true;
}

void findTerrains(const nlohmann::json& node, std::vector<nlohmann::json>& out) {
    if (node.is_object()) {
        auto it = node.find("Terrain");
        if (it != node.end() && it->is_object()) out.push_back(*it);
        for (const auto& [key, value] : node.items()) findTerrains(value, out);
    } else if (node.is_array()) {
        for (const auto& value : node) findTerrains(value, out);
    }
}

TEST_F(PhysicsTest, ShippedTerrainsKeepTheirHeightsBitForBit) {
    int seen = 0;
    for (const char* folder : {"scenes", "prefabs"}) {
        fs::path dir = fs::path(BOXHAUL_ASSETS) / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::vector<nlohmann::json> terrains;
            findTerrains(nlohmann::json::parse(in), terrains);
            for (size_t k = 0; k < terrains.size(); ++k) {
                std::string where = entry.path().filename().string() + " terrain " + std::to_string(k);
                Terrain* t = object(where, Vec3(0))->addComponent<Terrain>();
                std::string unknown;
                ASSERT_TRUE(readTerrain(terrains[k], *t, unknown)) << where << ": field '" << unknown << "'";
                expectLikeReference(*t, where);
                ++seen;
            }
        }
    }
    EXPECT_GT(seen, 0) << "no terrain found in the shipped data";
}

// Layouts that make a road lookup go wrong: samples far from a short road, a road leaving the
// field, segments of no length, a point road, equally near segments (the first must win),
// a road crossing itself, and a field much finer than its road. Then roads whose height lies
// about half or twice the ground's, below it and below zero, with bumps as high as the hills:
// where the generator keeps the ground without working out the road's bumps, it must be
// exactly what blending them in gives.
TEST_F(PhysicsTest, TerrainHeightsMatchTheReferenceOnHardRoads) {
    struct Case {
        const char* name;
        std::vector<Vec3> road;
        int32_t resolution;
        Vec3 size;
        float bumpHeight = 0.08f;
        float shoulder = 4;
    };
    const std::vector<Case> cases = {
        {"no road", {}, 33, Vec3(60, 4, 60)},
        {"one point", {Vec3(3, 1, -2)}, 33, Vec3(60, 4, 60)},
        {"short road in a corner", {Vec3(-28, 1, -28), Vec3(-27, 1.5f, -26)}, 65, Vec3(60, 4, 60)},
        {"leaves the field", {Vec3(-100, 0, 0), Vec3(0, 2, 5), Vec3(120, 0, 40)}, 49, Vec3(80, 3, 80)},
        {"repeated points",
         {Vec3(0, 1, -30), Vec3(0, 1, -30), Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(10, 2, 30)},
         41,
         Vec3(70, 4, 70)},
        {"equal distances",
         {Vec3(-10, 0, -40), Vec3(-10, 0, 40), Vec3(10, 1, 40), Vec3(10, 1, -40)},
         81,
         Vec3(80, 4, 80)},
        {"crosses itself",
         {Vec3(-30, 0, -30), Vec3(30, 1, 30), Vec3(30, 1, -30), Vec3(-30, 2, 30), Vec3(-30, 2, -30)},
         97,
         Vec3(90, 5, 90)},
        {"fine field", {Vec3(-5, 0, -5), Vec3(5, 0.5f, 5)}, 257, Vec3(20, 1, 20)},
        {"two samples", {Vec3(-5, 0, -5), Vec3(5, 0.5f, 5)}, 2, Vec3(20, 1, 20)},
        {"not a rectangle", {Vec3(-40, 0, 0), Vec3(40, 1, 2)}, 61, Vec3(100, 3, 30)},
        {"half and twice the ground",
         {Vec3(-60, 1, -50), Vec3(0, 2, 10), Vec3(60, 4, 50)},
         121,
         Vec3(120, 4, 120)},
        {"below zero", {Vec3(-50, -1, 0), Vec3(50, -0.05f, 0)}, 101, Vec3(110, 0.5f, 110)},
        {"high bumps", {Vec3(-50, 1.5f, -40), Vec3(50, 2.5f, 40)}, 101, Vec3(110, 4, 110), 1.5f},
        {"no shoulder", {Vec3(-50, 2, 30), Vec3(50, 2, -30)}, 101, Vec3(110, 4, 110), 0.08f, 0},
    };
    for (const Case& c : cases) {
        Terrain* t = object(c.name, Vec3(0))->addComponent<Terrain>();
        t->seed = 3;
        t->road = c.road;
        t->resolution = c.resolution;
        t->size = c.size;
        t->roadWidth = 6;
        t->shoulder = c.shoulder;
        t->bumpHeight = c.bumpHeight;
        expectLikeReference(*t, c.name);
    }
}

// A terrain changed at run time gives the heights of its new fields, and going back to the
// old fields gives the old heights again, whatever was kept from before.
TEST_F(PhysicsTest, RegeneratedTerrainFollowsItsFields) {
    Terrain* t = object("Ground", Vec3(0))->addComponent<Terrain>();
    t->resolution = 65;
    t->size = Vec3(100, 4, 100);
    t->road = {Vec3(0, 1, -50), Vec3(10, 1, 0), Vec3(0, 1, 50)};
    t->regenerate();
    seconds(1.0f / 60.0f);
    std::vector<float> before = t->heights();
    uint32_t revision = t->revision();
    t->road[1].x = -10;
    t->regenerate();
    EXPECT_NE(t->revision(), revision);
    expectLikeReference(*t, "moved road");
    EXPECT_FALSE(sameBits(before, t->heights()));
    t->road[1].x = 10;
    t->regenerate();
    EXPECT_TRUE(sameBits(before, t->heights()));
    expectLikeReference(*t, "road back");
}

// Heights started while a scene file loads are those of the fields as loaded: two terrains of
// equal fields share them, loading the scene again finds them kept, and the reference agrees.
TEST_F(PhysicsTest, TerrainsLoadedFromAFileGetTheirFieldsHeights) {
    std::string terrain = R"({"Terrain": {"seed": 5, "size": [300, 12, 300], "resolution": 161,
        "road": [[-140, 3, -100], [-20, 6, 0], [60, 8, 40], [140, 5, 120]], "roadWidth": 7,
        "shoulder": 5, "bumpHeight": 0.2}})";
    std::string scene = R"({"objects": [{"id": "a", "components": )" + terrain +
                        R"(}, {"id": "box", "position": [0, 20, 0]}, {"id": "b", "components": )" + terrain +
                        "}]}";
    std::filesystem::path dir = bh::test::scratchPath("boxhaul-terrain-load");
    for (int load = 0; load < 2; ++load) {
        ASSERT_EQ(bh::test::loadSceneText(engine, dir, scene), "");
        std::vector<Terrain*> found;
        engine.scenes().forEachObject([&](GameObject& o) {
            if (auto* t = o.getComponent<Terrain>()) found.push_back(t);
        });
        ASSERT_EQ(found.size(), 2u);
        std::vector<float> heights, road;
        reference::generate(*found[0], heights, road);
        EXPECT_TRUE(sameBits(heights, found[0]->heights())) << "load " << load;
        EXPECT_TRUE(sameBits(road, found[0]->mesh().road)) << "load " << load;
        EXPECT_EQ(&found[0]->heights(), &found[1]->heights()) << "load " << load;
    }
    std::filesystem::remove_all(dir);
}

// Fields changed after generation started from them (before anything read the heights) give
// the heights of the fields as they are when read.
TEST_F(PhysicsTest, TerrainFieldsChangedAfterTheLoadStartOver) {
    GameObject* o = object("Ground", Vec3(0));
    o->setActive(false);
    Terrain* t = o->addComponent<Terrain>();
    t->resolution = 129;
    t->road = {Vec3(-50, 1, -50), Vec3(50, 2, 50)};
    t->onFieldsLoaded();
    t->road[1] = Vec3(50, 2, -50);
    o->setActive(true);
    std::vector<float> heights, road;
    reference::generate(*t, heights, road);
    EXPECT_TRUE(sameBits(heights, t->heights()));
    EXPECT_TRUE(sameBits(road, t->mesh().road));
}

}  // namespace
