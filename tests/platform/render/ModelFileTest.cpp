// Model files: which nodes a look holds, the turn from the file's axes into the game's, the
// materials, and every kind of damage reported instead of read past.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelFile.h"
#include "platform/render/PrimitiveMesh.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Files.h"

using namespace bh;
namespace fs = std::filesystem;

namespace {

// Built by tests/fixtures/models/make_wheeled.py: see there for what it holds.
const std::string kModels = std::string(BOXHAUL_FIXTURES);
const std::string kWheeled = "models/wheeled.glb";

std::vector<uint8_t> fileBytes() {
    std::ifstream in(kModels + "/" + kWheeled, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ModelLook parsed(const std::string& node) {
    std::vector<uint8_t> bytes = fileBytes();
    ModelLook look;
    std::string error;
    EXPECT_TRUE(parseModel(bytes.data(), bytes.size(), node, look, error)) << error;
    return look;
}

Vec3 lowest(const ModelLook& look) {
    Vec3 lo(1e30f);
    for (const ModelPart& p : look.parts)
        for (const ModelVertex& v : p.vertices) lo = glm::min(lo, v.position);
    return lo;
}
Vec3 highest(const ModelLook& look) {
    Vec3 hi(-1e30f);
    for (const ModelPart& p : look.parts)
        for (const ModelVertex& v : p.vertices) hi = glm::max(hi, v.position);
    return hi;
}

// +1 when triangles wind so that (b - a) x (c - a) points along the vertices' normals, -1 the
// other way round, 0 when a mesh mixes both.
int winding(const std::vector<Vec3>& corners, const std::vector<Vec3>& normals) {
    int sign = 0;
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        Vec3 face = glm::cross(corners[t + 1] - corners[t], corners[t + 2] - corners[t]);
        if (glm::length(face) < 1e-6f) continue;
        int s = glm::dot(face, normals[t] + normals[t + 1] + normals[t + 2]) > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return 0;
        sign = s;
    }
    return sign;
}

int windingOf(const ModelLook& look) {
    std::vector<Vec3> c, n;
    for (const ModelPart& p : look.parts)
        for (uint32_t i : p.indices) c.push_back(p.vertices[i].position), n.push_back(p.vertices[i].normal);
    return winding(c, n);
}

TEST(ModelFile, EachNodeNameGivesItsOwnPartOfTheFile) {
    struct Case {
        const char* node;
        int triangles;
        Vec3 lo, hi;  // bounds in the game's axes
    } cases[] = {
        // The scene without the wheels: the two body boxes, the sign post and its board.
        {"", 48, {-3.1f, 0.0f, -2.0f}, {1.0f, 2.45f, 2.0f}},
        // A wheel about its own centre, axle along x.
        {"wheel_fl", 44, {-0.15f, -0.42f, -0.42f}, {0.15f, 0.42f, 0.42f}},
        // The post at the origin, its child board kept 1.2 m above it.
        {"sign", 24, {-0.1f, -1.0f, -0.5f}, {0.1f, 1.45f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        ModelLook look = parsed(c.node);
        EXPECT_EQ(look.triangles, c.triangles);
        Vec3 lo = lowest(look), hi = highest(look);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], c.lo[k], 0.01f) << "axis " << k;
            EXPECT_NEAR(hi[k], c.hi[k], 0.01f) << "axis " << k;
        }
        EXPECT_LE(glm::length(look.centre - (lo + hi) * 0.5f), 1e-4f);
        // The sphere holds every corner of the bounds' longest side, and no more than the box.
        float longest = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
        EXPECT_GE(look.radius, longest * 0.5f - 1e-4f);
        EXPECT_LE(look.radius, glm::length(hi - lo) * 0.5f + 1e-4f);
    }
}

TEST(ModelFile, TheFileTurnsIntoTheGamesAxesWithFacesStillOutwards) {
    // Front-left in the file is at x > 0, z > 0; in the game left is x < 0.
    ModelLook wheels[4] = {parsed("wheel_fl"), parsed("wheel_fr"), parsed("wheel_rl"), parsed("wheel_rr")};
    for (const ModelLook& w : wheels) EXPECT_EQ(windingOf(w), windingOf(wheels[0]));
    ModelLook body = parsed("");
    // The cab sits towards the front (+z) and the sign towards the left (-x).
    EXPECT_GT(highest(body).z, 1.9f);
    EXPECT_LT(lowest(body).x, -3.0f);
    // The game's own meshes and the model's wind the same way about their normals.
    MeshData box = buildPrimitive(Primitive::Box);
    std::vector<Vec3> c, n;
    for (uint32_t i : box.indices) c.push_back(box.vertices[i].position), n.push_back(box.vertices[i].normal);
    ASSERT_NE(winding(c, n), 0);
    EXPECT_EQ(windingOf(body), winding(c, n));
    // Normals come out of unit length.
    for (const ModelPart& p : body.parts) {
        for (const ModelVertex& v : p.vertices) {
            EXPECT_LE(glm::length(v.normal) - 1.0f, 1e-4f);
        }
    }
}

TEST(ModelFile, MaterialsGiveColoursAndTextures) {
    ModelLook body = parsed("");
    const ModelPart* textured = nullptr;
    const ModelPart* plain = nullptr;
    for (const ModelPart& p : body.parts) {
        (p.texture >= 0 ? textured : plain) = &p;
    }
    ASSERT_NE(textured, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(body.textures);
    const ModelTexture& t = (*body.textures)[static_cast<size_t>(textured->texture)];
    ASSERT_EQ(t.width, 8);
    ASSERT_EQ(t.height, 8);
    ASSERT_EQ(t.rgba.size(), 8u * 8u * 4u);
    // A checker: neighbours differ, diagonals match.
    EXPECT_NE(std::memcmp(&t.rgba[0], &t.rgba[4], 4), 0);
    EXPECT_EQ(std::memcmp(&t.rgba[0], &t.rgba[9 * 4], 4), 0);
    // The painted box: red from the factor, darker below where the baked shade says so.
    float topRed = 0, bottomRed = 1;
    for (const ModelVertex& v : plain->vertices) {
        if (v.position.x < -2.0f) continue;  // the sign, not the box
        if (v.position.y > 0.85f && v.position.y < 0.95f) topRed = std::max(topRed, v.colour.r);
        if (v.position.y < 0.35f) bottomRed = std::min(bottomRed, v.colour.r);
        if (v.position.y < 0.95f) {
            EXPECT_GT(v.colour.r, v.colour.g * 3.0f);
        }
    }
    EXPECT_GT(topRed, 0.5f);
    EXPECT_LT(bottomRed, topRed * 0.7f);
}

// The fixture's JSON chunk edited by `edit`, the binary chunk kept.
std::vector<uint8_t> withJson(const std::function<void(nlohmann::json&)>& edit) {
    std::vector<uint8_t> bytes = fileBytes();
    uint32_t jsonLength;
    std::memcpy(&jsonLength, &bytes[12], 4);
    nlohmann::json j = nlohmann::json::parse(bytes.begin() + 20, bytes.begin() + 20 + jsonLength);
    edit(j);
    std::string text = j.dump();
    while (text.size() % 4) text += ' ';
    std::string out(bytes.begin(), bytes.begin() + 12);
    auto put = [&out](uint32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);
        out.append(b, 4);
    };
    put(static_cast<uint32_t>(text.size()));
    put(0x4E4F534A);  // "JSON"
    out += text;
    out.append(bytes.begin() + 20 + jsonLength, bytes.end());
    uint32_t total = static_cast<uint32_t>(out.size());
    std::memcpy(&out[8], &total, 4);
    return std::vector<uint8_t>(out.begin(), out.end());
}

TEST(ModelFile, DamageIsAnErrorThatSaysWhat) {
    std::vector<uint8_t> good = fileBytes();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string node;
        const char* says;
    } cases[] = {
        {"empty", {}, "", "not a binary glTF"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "",
         "not a binary glTF"},
        {"not glTF at all", std::vector<uint8_t>(64, 'x'), "", "not a binary glTF"},
        {"a node not there", good, "wheel_xx", "no node named 'wheel_xx'"},
        {"two nodes of one name",
         withJson([](nlohmann::json& j) { j["nodes"][1]["name"] = j["nodes"][0]["name"]; }), "body_lower",
         "two nodes are named 'body_lower'"},
        {"an accessor longer than its view",
         withJson([](nlohmann::json& j) { j["accessors"][0]["count"] = 100000; }), "",
         "runs past its buffer view"},
        // The wheel's indices reach further than the box's vertices.
        {"an index past the vertices", withJson([](nlohmann::json& j) {
             j["meshes"][0]["primitives"][0]["indices"] = j["meshes"][2]["primitives"][0]["indices"];
         }),
         "", "an index points past the vertices"},
        {"lines, not triangles",
         withJson([](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["mode"] = 1; }), "",
         "not as triangles"},
        {"a node that is its own child", withJson([](nlohmann::json& j) { j["nodes"][7]["children"] = {7}; }),
         "sign", "loops"},
        {"a material not there",
         withJson([](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["material"] = 40; }), "",
         "names a material that is not there"},
        {"an image's view past the end of its buffer", withJson([](nlohmann::json& j) {
             j["bufferViews"][j["images"][0]["bufferView"].get<int>()]["byteLength"] = 1 << 20;
         }),
         "", "image 'checker' runs past its buffer"},
        {"an image that is not a PNG", withJson([](nlohmann::json& j) { j["images"][0]["bufferView"] = 0; }),
         "", "image 'checker' is not a PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelLook look;
        std::string error;
        EXPECT_FALSE(parseModel(c.bytes.data(), c.bytes.size(), c.node, look, error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(ModelFile, AScenesBadModelStopsItsLoadNamingTheFileAndTheNode) {
    const fs::path dir = test::scratchPath("models");
    fs::remove_all(dir);
    fs::create_directories(dir / "models");
    fs::copy_file(kModels + "/" + kWheeled, dir / "models/wheeled.glb");
    test::writeFile(dir / "models/broken.glb", "glTF but not really");
    fs::create_directories(dir / "models/folder.glb");
    struct Case {
        const char* renderer;
        const char* says;  // "" for a scene that loads
    };
    std::vector<Case> cases = {
        {R"({"model": "models/wheeled.glb", "node": "wheel_rr"})", ""},
        {R"({"model": "models/wheeled.glb"})", ""},
        {R"({"model": "models/wheeled.glb", "node": "wheel_x"})",
         "object 'w': field 'MeshRenderer': model 'models/wheeled.glb', node 'wheel_x': no node named "
         "'wheel_x'"},
        {R"({"model": "models/missing.glb"})", "model 'models/missing.glb': cannot read"},
        {R"({"model": "models/broken.glb", "node": "body"})",
         "model 'models/broken.glb', node 'body': not a binary glTF"},
        {R"({"model": "../models/wheeled.glb"})", "expected a path inside the assets folder"},
        {R"({"model": "/etc/passwd"})", "expected a path inside the assets folder"},
        {R"({"model": "models/folder.glb"})", "model 'models/folder.glb': cannot read"},
    };
#ifndef __EMSCRIPTEN__  // node's file system shows a FIFO as a regular file
    // A pipe under a model's name is never opened in a way that waits for a writer.
    ASSERT_EQ(::mkfifo((dir / "models/pipe.glb").c_str(), 0600), 0);
    cases.push_back({R"({"model": "models/pipe.glb"})", "model 'models/pipe.glb': cannot read"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        Engine engine{EngineOptions{}};
        std::string error = test::loadSceneText(
            engine, dir,
            std::string(R"({"objects": [{"id": "w", "name": "W", "components": {"MeshRenderer": )") +
                c.renderer + "}}]}");
        if (*c.says == 0) {
            EXPECT_EQ(error, "");
            GameObject* w = engine.scenes().findByName("W", true);
            ASSERT_NE(w, nullptr);
            ASSERT_NE(w->getComponent<MeshRenderer>()->look(), nullptr);
        } else {
            EXPECT_NE(error.find("scenes/s.json"), std::string::npos) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

// Far off and in shadows a model draws a coarse copy: far fewer triangles, the same place.
TEST(ModelFile, BigModelsGetACoarseLookInTheirOwnBounds) {
    for (auto [path, node] : {std::pair{"models/buildings/block_tall.glb", "block_tall_0"},
                              std::pair{"models/vehicles/van.glb", ""}}) {
        SCOPED_TRACE(path);
        std::string error;
        auto look = findModelLook(BOXHAUL_ASSETS, path, node, error);
        ASSERT_NE(look, nullptr) << error;
        ASSERT_NE(look->coarse, nullptr);
        EXPECT_LT(look->coarse->triangles * 3, look->triangles * 2);
        EXPECT_GT(look->coarse->triangles, 0);
        Vec3 lo = lowest(*look->coarse), hi = highest(*look->coarse);
        Vec3 flo = lowest(*look), fhi = highest(*look);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(lo[k], flo[k] - 1e-3f);
            EXPECT_LE(hi[k], fhi[k] + 1e-3f);
            EXPECT_GT(hi[k] - lo[k], (fhi[k] - flo[k]) * 0.5f);
        }
    }
}

// A building's paints are one shape: the file stores its corners once and each paint only its
// colours, so every paint must read back with the first one's corners, normals and triangles,
// its walls in a colour of its own and its glass as it was.
TEST(ModelFile, ABuildingsPaintsAreOneShapeInOtherColours) {
    for (const char* kind : {"cottage", "townhouse", "shop", "shop_tall", "block", "block_tall"}) {
        SCOPED_TRACE(kind);
        std::string path = std::string("models/buildings/") + kind + ".glb", error;
        auto first = findModelLook(BOXHAUL_ASSETS, path, std::string(kind) + "_0", error);
        ASSERT_NE(first, nullptr) << error;
        ASSERT_EQ(first->parts.size(), 1u);
        const ModelPart& a = first->parts[0];
        for (int paint : {1, 2}) {
            SCOPED_TRACE(paint);
            auto other =
                findModelLook(BOXHAUL_ASSETS, path, std::string(kind) + "_" + std::to_string(paint), error);
            ASSERT_NE(other, nullptr) << error;
            ASSERT_EQ(other->parts.size(), 1u);
            const ModelPart& b = other->parts[0];
            ASSERT_EQ(b.vertices.size(), a.vertices.size());
            EXPECT_EQ(b.indices, a.indices);
            size_t repainted = 0, kept = 0;
            for (size_t i = 0; i < a.vertices.size(); ++i) {
                ASSERT_EQ(b.vertices[i].position, a.vertices[i].position) << i;
                ASSERT_EQ(b.vertices[i].normal, a.vertices[i].normal) << i;
                (b.vertices[i].colour == a.vertices[i].colour ? kept : repainted) += 1;
            }
            // At least the walls' four sides are repainted (a box's corners); windows and trim stay.
            EXPECT_GE(repainted, 16u);
            EXPECT_GT(kept, repainted);
        }
    }
}

}  // namespace
