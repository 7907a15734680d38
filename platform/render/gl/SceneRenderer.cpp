// SceneRenderer: shadow pass, lit opaque pass, the sky behind, see-through meshes, particles.
// Meshes are drawn instanced, one call per primitive and pass, after culling against the
// camera's view (and the sun's box for shadows): the software rasteriser of test machines
// pays far more per call and per vertex than per pixel.
#include "platform/render/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/ParticleSystem.h"
#include "platform/physics/Terrain.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainLook.h"
#include "platform/render/gl/SceneShaders.h"

namespace bh {

namespace {
constexpr GLuint kInstanceFirst = 3;  // attribute locations 3..10 carry the instance

struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

void upload(MeshBuffers& b, const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices,
            GLenum usage = GL_STATIC_DRAW) {
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
    }
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), usage);
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, tint)));
    glBindVertexArray(0);
    b.count = static_cast<GLsizei>(indices.size());
}

void release(MeshBuffers& b) {
    if (!b.vao) return;
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
    b = {};
}

// Points the instance attributes of the bound VAO at `offset` bytes into the bound buffer.
void pointInstances(size_t offset) {
    using I = SceneRenderer::Instance;
    auto stride = static_cast<GLsizei>(sizeof(I));
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kInstanceFirst + c);
        glVertexAttribPointer(kInstanceFirst + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + offsetof(I, model) + c * 4 * sizeof(float)));
        glVertexAttribDivisor(kInstanceFirst + c, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + offsetof(I, color)));
    glVertexAttribDivisor(7, 1);
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(8 + c);
        glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + offsetof(I, normal) + c * 3 * sizeof(float)));
        glVertexAttribDivisor(8 + c, 1);
    }
}

SceneRenderer::Instance makeInstance(const Mat4& model, Vec4 color) {
    SceneRenderer::Instance in{};
    std::memcpy(in.model, &model[0][0], sizeof in.model);
    in.color[0] = color.r, in.color[1] = color.g, in.color[2] = color.b, in.color[3] = color.a;
    glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    std::memcpy(in.normal, &n[0][0], sizeof in.normal);
    return in;
}

// The terrain and other single draws feed the instance attributes as constants.
void constantInstance(const Mat4& model, Vec4 color) {
    for (GLuint c = 0; c < 11; ++c)
        if (c >= kInstanceFirst) glDisableVertexAttribArray(c);
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(kInstanceFirst + c, &model[static_cast<int>(c)][0]);
    glVertexAttrib4f(7, color.r, color.g, color.b, color.a);
    glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    for (GLuint c = 0; c < 3; ++c) glVertexAttrib3fv(8 + c, &n[static_cast<int>(c)][0]);
}

// The six planes of a view volume (Gribb and Hartmann), for sphere tests.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool sees(Vec3 c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
    // A sphere swept from `a` to `b` (a caster and the end of its shadow): outside only when
    // both ends are beyond the same plane, since the distance to a plane is linear along it.
    bool sees(Vec3 a, Vec3 b, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), a) + p.w < -r && glm::dot(Vec3(p), b) + p.w < -r) return false;
        return true;
    }
    // A box given by its centre and half extents along the world axes.
    bool sees(Vec3 c, Vec3 e, int) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -glm::dot(glm::abs(Vec3(p)), e)) return false;
        return true;
    }
};

// The terrain is cut into square tiles, each with index ranges at 1, 2, 4 and 8 grid steps, so
// that only tiles in view are drawn and far ones with fewer triangles. Every tile carries a
// skirt hanging from its edges, which hides the cracks between tiles of different steps.
constexpr int kTileQuads = 16;
constexpr int kTerrainSteps = 4;
// Strips a shadowed tile is cut into for choosing where the shadow lookup is needed.
constexpr GLsizei kGroundStrips = 4;

// Metres along the sun on either side of the shadow's focus where receivers are looked for.
constexpr float kReceiverDepth = 60.0f;

// The sky's grid of cells over the screen, and the height of a view direction below which the
// sky shader gives the ground colour alone (its haze has faded to under 1.5% there).
constexpr int kSkyColumns = 24, kSkyRows = 14;
constexpr float kPlainGroundBelow = -0.3f;

// Meshes nearer than this many metres are drawn before the ground.
constexpr float kNearMeshes = 40.0f;

struct TerrainTile {
    Vec3 centre, extent;            // local bounds
    GLsizei offset[kTerrainSteps];  // bytes into the index buffer
    GLsizei count[kTerrainSteps];
    // Each step's range starts with its rows of quads (the skirts follow): how many rows, and
    // indices a row; and the local z of the first and the last row's far edge.
    GLsizei rows[kTerrainSteps];
    GLsizei rowIndices[kTerrainSteps];
    float z0, z1;
};

// Each tile has, for each step, its own block of just the vertices that step uses (the lowered
// skirt copies included), so that a draw shades no vertex it does not need.
void buildTerrainMesh(const TerrainMesh& mesh, const std::vector<Vec4>& colours, int n,
                      std::vector<MeshVertex>& vertices, std::vector<uint32_t>& indices,
                      std::vector<TerrainTile>& tiles) {
    float lo = 1e30f, hi = -1e30f;
    for (const Vec3& p : mesh.positions) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    float drop = 1.5f + (hi - lo) * 0.05f;
    auto at = [n](int i, int j) {
        return static_cast<size_t>(j) * static_cast<size_t>(n) + static_cast<size_t>(i);
    };
    vertices.clear();
    indices.clear();
    tiles.clear();
    std::map<std::pair<size_t, bool>, uint32_t> local;  // (grid index, lowered) -> vertex
    for (int tj = 0; tj < n - 1; tj += kTileQuads)
        for (int ti = 0; ti < n - 1; ti += kTileQuads) {
            int i1 = std::min(ti + kTileQuads, n - 1), j1 = std::min(tj + kTileQuads, n - 1);
            TerrainTile t{};
            float ylo = 1e30f, yhi = -1e30f;
            for (int j = tj; j <= j1; ++j)
                for (int i = ti; i <= i1; ++i)
                    ylo = std::min(ylo, mesh.positions[at(i, j)].y),
                    yhi = std::max(yhi, mesh.positions[at(i, j)].y);
            Vec3 a = mesh.positions[at(ti, tj)], b = mesh.positions[at(i1, j1)];
            t.z0 = a.z;
            t.z1 = b.z;
            t.centre = Vec3((a.x + b.x) * 0.5f, (ylo - drop + yhi) * 0.5f, (a.z + b.z) * 0.5f);
            t.extent =
                Vec3(std::abs(b.x - a.x) * 0.5f, (yhi - ylo + drop) * 0.5f, std::abs(b.z - a.z) * 0.5f);
            for (int level = 0; level < kTerrainSteps; ++level) {
                local.clear();
                auto vertex = [&](int i, int j, bool lowered = false) {
                    size_t k = at(i, j);
                    auto [it, fresh] =
                        local.try_emplace({k, lowered}, static_cast<uint32_t>(vertices.size()));
                    if (fresh) {
                        Vec3 p = mesh.positions[k] - Vec3(0, lowered ? drop : 0.0f, 0);
                        vertices.push_back(
                            {p, k < mesh.normals.size() ? mesh.normals[k] : Vec3(0, 1, 0), colours[k]});
                    }
                    return it->second;
                };
                int step = 1 << level;
                std::vector<int> xs, zs;
                for (int i = ti; i < i1; i += step) xs.push_back(i);
                xs.push_back(i1);
                for (int j = tj; j < j1; j += step) zs.push_back(j);
                zs.push_back(j1);
                t.offset[level] = static_cast<GLsizei>(indices.size() * sizeof(uint32_t));
                for (size_t z = 0; z + 1 < zs.size(); ++z)
                    for (size_t x = 0; x + 1 < xs.size(); ++x) {
                        uint32_t p = vertex(xs[x], zs[z]), q = vertex(xs[x + 1], zs[z]);
                        uint32_t r = vertex(xs[x], zs[z + 1]), u = vertex(xs[x + 1], zs[z + 1]);
                        // The same split as the physics heightfield, counter-clockwise from above.
                        indices.insert(indices.end(), {p, r, q, q, r, u});
                    }
                t.rows[level] = static_cast<GLsizei>(zs.size() - 1);
                t.rowIndices[level] = static_cast<GLsizei>((xs.size() - 1) * 6);
                // Skirts: each edge's vertices joined to their lowered copies, both faces.
                auto skirt = [&](int ia, int ja, int ib, int jb) {
                    uint32_t e0 = vertex(ia, ja), e1 = vertex(ib, jb), d0 = vertex(ia, ja, true),
                             d1 = vertex(ib, jb, true);
                    indices.insert(indices.end(), {e0, d0, e1, e1, d0, d1, e0, e1, d0, e1, d1, d0});
                };
                for (size_t x = 0; x + 1 < xs.size(); ++x) {
                    skirt(xs[x], tj, xs[x + 1], tj);
                    skirt(xs[x], j1, xs[x + 1], j1);
                }
                for (size_t z = 0; z + 1 < zs.size(); ++z) {
                    skirt(ti, zs[z], ti, zs[z + 1]);
                    skirt(i1, zs[z], i1, zs[z + 1]);
                }
                t.count[level] = static_cast<GLsizei>(indices.size()) -
                                 t.offset[level] / static_cast<GLsizei>(sizeof(uint32_t));
            }
            tiles.push_back(t);
        }
}

Vec3 rgb(Vec4 c) {
    return {c.r, c.g, c.b};
}
}  // namespace

struct SceneRenderer::Gpu {
    GlProgram lit, plain, depth, sky, sun, particles;
    GLint sunCentre = -1, sunSize = -1, sunColour = -1;
    GLuint sunVao = 0;
    struct LitUniforms {
        GLint viewProj, lightViewProj, toLight, lightColor, ambient, groundAmbient, eye, fogColor, fog,
            shadows, shadowMap, alpha, shadowBias;
    };
    LitUniforms u{}, plainU{};
    GLint depthViewProj = -1;
    struct {
        GLint invViewProj, eye, top, horizon, ground, fogColor, toLight, sunColor, sun;
    } s{};
    GLint partViewProj = -1, partRight = -1, partUp = -1;
    // Index kind * kPrimitiveDetails + detail.
    std::array<MeshBuffers, kMeshes> primitives{};
    std::array<int, kMeshes> primitiveTriangles{};
    std::array<MeshData, kMeshes> primitiveData;  // the primitives' own vertices, for joined draws
    MeshBuffers flat;  // a pass's batches as one mesh in world space (joined draws)
    std::vector<MeshVertex> flatVertices;
    std::vector<uint32_t> flatIndices;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
    GLsizei skyCount = 0;
    GLuint particleVao = 0, particleQuad = 0, particleVbo = 0;
    // Terrain meshes on the GPU, by the component's serial, rebuilt when its revision moves.
    struct TerrainGpu {
        MeshBuffers buffers;
        uint32_t revision = 0;
        Mat4 model{1};
        bool seen = false;
        std::vector<TerrainTile> tiles;  // empty: drawn whole from the mesh's own indices
        std::vector<uint32_t> indices;   // the tiles' index ranges, when each frame joins its own
        int triangles = 0;
        // This frame's draw, worked out once for both programs: the visible tiles near to far,
        // or, joined, how many indices of the uploaded list take the shadowed program (the
        // rest the plain one).
        struct VisibleTile {
            float distance;
            const TerrainTile* tile;
            int level;
            bool shadowed;  // the shadow's square reaches it
        };
        std::vector<VisibleTile> visible;
        size_t joinedShadowed = 0, joinedCount = 0;
    };
    std::vector<GLsizei> drawCounts;
    std::vector<const void*> drawOffsets;
    std::vector<uint32_t> joinedRanges, plainRanges;
    // Where the shadow pass drew this frame: each caster's bounding circle in the sun's clip
    // space (x, y, radius). Ground and meshes no such circle reaches are shaded without the
    // shadow lookup, which would find nothing there.
    std::vector<Vec3> casterCircles;
    std::map<uint64_t, TerrainGpu> terrains;
    // Frame state shared by the passes.
    Mat4 viewProj{1}, lightViewProj{1}, receiverViewProj{1};
    bool shadowsOn = false;
    float shadowTexel = 0.1f;  // metres per shadow-map texel this frame

    ~Gpu() {
        for (auto& p : primitives) release(p);
        release(flat);
        for (auto& [id, t] : terrains) release(t.buffers);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (skyVao) glDeleteVertexArrays(1, &skyVao);
        if (sunVao) glDeleteVertexArrays(1, &sunVao);
        if (skyVbo) glDeleteBuffers(1, &skyVbo);
        if (skyIbo) glDeleteBuffers(1, &skyIbo);
        if (particleVao) glDeleteVertexArrays(1, &particleVao);
        if (particleQuad) glDeleteBuffers(1, &particleQuad);
        if (particleVbo) glDeleteBuffers(1, &particleVbo);
    }

    // `cheap`: 16-bit depth and one texel a lookup, for the low quality.
    void makeShadowMap(int size, bool cheap) {
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        shadowTex = shadowFbo = 0;
        shadowSize = size;
        if (size <= 0) return;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        // 16 bits are depth enough over the sun's box, and half the memory a lookup walks.
        if (cheap)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_SHORT, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
        // The linear filter blends four compared texels into a soft edge; one texel costs
        // about a tenth of a software-drawn frame less.
        GLint filter = cheap ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The bounding circle, in the sun's clip space, of a sphere (the sun's view is orthographic
    // and square: one scale for x and y).
    Vec3 sunCircle(Vec3 centre, float radius) const {
        Vec4 p = lightViewProj * Vec4(centre, 1.0f);
        float scale = glm::length(Vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0]));
        return {p.x, p.y, radius * scale};
    }
    // Whether a caster drawn this frame may darken some of this sphere. The margin covers the
    // lookup's filter (a texel) and its offset along the surface normal (a texel and a half).
    bool mayBeShadowed(Vec3 centre, float radius) const {
        Vec3 c = sunCircle(centre, radius);
        float margin = 8.0f / static_cast<float>(std::max(shadowSize, 1));
        for (const Vec3& k : casterCircles) {
            float reach = c.z + k.z + margin;
            float dx = c.x - k.x, dy = c.y - k.y;
            if (dx * dx + dy * dy < reach * reach) return true;
        }
        return false;
    }

    // Uploads `data` into the shared instance buffer, growing it when needed.
    void uploadInstances(const std::vector<Instance>& data) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        size_t bytes = data.size() * sizeof(Instance);
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max(bytes, instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        } else {
            // Orphan the old storage so the driver need not wait for the last pass to finish with it.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
    }
};

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init(std::string& error) {
    gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    if (!g.lit.build("lit", shaders::kLitVertex, shaders::kLitFragment, error)) return false;
    if (!g.plain.build("plain", shaders::kLitVertex, shaders::kPlainFragment, error)) return false;
    if (!g.depth.build("depth", shaders::kDepthVertex, shaders::kDepthFragment, error)) return false;
    if (!g.sky.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    if (!g.sun.build("sun", shaders::kSunVertex, shaders::kSunFragment, error)) return false;
    g.sunCentre = g.sun.uniform("uCentre");
    g.sunSize = g.sun.uniform("uSize");
    g.sunColour = g.sun.uniform("uSunColor");
    if (!g.particles.build("particles", shaders::kParticleVertex, shaders::kParticleFragment, error))
        return false;
    auto litUniforms = [](const GlProgram& p) {
        return Gpu::LitUniforms{
            p.uniform("uViewProj"),   p.uniform("uLightViewProj"), p.uniform("uToLight"),
            p.uniform("uLightColor"), p.uniform("uAmbient"),       p.uniform("uGroundAmbient"),
            p.uniform("uEye"),        p.uniform("uFogColor"),      p.uniform("uFog"),
            p.uniform("uShadows"),    p.uniform("uShadowMap"),     p.uniform("uAlpha"),
            p.uniform("uShadowBias")};
    };
    g.u = litUniforms(g.lit);
    g.plainU = litUniforms(g.plain);
    g.depthViewProj = g.depth.uniform("uViewProj");
    g.s = {g.sky.uniform("uInvViewProj"), g.sky.uniform("uEye"),      g.sky.uniform("uTop"),
           g.sky.uniform("uHorizon"),     g.sky.uniform("uGround"),   g.sky.uniform("uFogColor"),
           g.sky.uniform("uToLight"),     g.sky.uniform("uSunColor"), g.sky.uniform("uSun")};
    g.partViewProj = g.particles.uniform("uViewProj");
    g.partRight = g.particles.uniform("uRight");
    g.partUp = g.particles.uniform("uUp");
    glGenBuffers(1, &g.instanceVbo);
    for (size_t i = 0; i < g.primitives.size(); ++i) {
        MeshData m = buildPrimitive(static_cast<Primitive>(i / kPrimitiveDetails),
                                    static_cast<int>(i % kPrimitiveDetails));
        upload(g.primitives[i], m.vertices, m.indices);
        g.primitiveTriangles[i] = static_cast<int>(m.indices.size() / 3);
        g.primitiveData[i] = std::move(m);
    }
    // The sky grid over the screen, in normalised device coordinates, bottom row first.
    {
        const int cx = kSkyColumns, cy = kSkyRows;
        std::vector<float> ndc;
        std::vector<uint32_t> idx;
        for (int y = 0; y <= cy; ++y)
            for (int x = 0; x <= cx; ++x)
                ndc.insert(ndc.end(), {-1.0f + 2.0f * static_cast<float>(x) / cx,
                                       -1.0f + 2.0f * static_cast<float>(y) / cy});
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x) {
                auto i = static_cast<uint32_t>(y * (cx + 1) + x), w = static_cast<uint32_t>(cx + 1);
                idx.insert(idx.end(), {i, i + 1, i + w, i + 1, i + w + 1, i + w});
            }
        glGenVertexArrays(1, &g.skyVao);
        glGenBuffers(1, &g.skyVbo);
        glGenBuffers(1, &g.skyIbo);
        glBindVertexArray(g.skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.skyVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ndc.size() * sizeof(float)), ndc.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.skyIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
        g.skyCount = static_cast<GLsizei>(idx.size());
    }
    // Particles: a unit quad drawn once per particle.
    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleQuad);
    glGenBuffers(1, &g.particleVbo);
    glBindVertexArray(g.particleVao);
    const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, g.particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    const auto stride = static_cast<GLsizei>(8 * sizeof(float));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
    g.makeShadowMap(shadowSize_, quality_ == RenderQuality::Low);
    return true;
}

void SceneRenderer::setShadowResolution(int texels) {
    shadowSize_ = std::max(0, texels);
    if (gpu_) gpu_->makeShadowMap(shadowSize_, quality_ == RenderQuality::Low);
}

void SceneRenderer::setQuality(RenderQuality quality) {
    if (quality == quality_ && gpu_ && gpu_->shadowTex) return;
    quality_ = quality;
    // Measured under a software rasteriser: the shadow lookup is the dearest part of a lit
    // pixel; a smaller map, of half the depth bits, walks far less memory for it.
    setShadowResolution(quality == RenderQuality::Low ? 768 : 1024);
}

void SceneRenderer::collect(SceneManager& scenes, Vec3 eye) {
    opaque_.clear();
    transparent_.clear();
    for (MeshRenderer* m : scenes.findObjectsOfType<MeshRenderer>()) {
        if (!m->isActiveAndEnabled() || m->color.a <= 0.001f) continue;
        Mat4 model = m->modelMatrix();
        // The unit cube's corners are the farthest any primitive reaches.
        float radius = 0.8661f * std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                           glm::length(Vec3(model[2]))});
        Vec3 centre(model[3]);
        Item it{m->kind(), model, m->color, centre, radius, m->castShadows, glm::length(centre - eye)};
        (m->color.a < 0.999f ? transparent_ : opaque_).push_back(it);
    }
    // Near to far, so that near things hide far ones before those are shaded.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Item& a, const Item& b) { return a.distance < b.distance; });
    // Back to front, so see-through things blend over what lies behind them.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

void SceneRenderer::collectTerrains(SceneManager& scenes) {
    Gpu& g = *gpu_;
    for (auto& [id, t] : g.terrains) t.seen = false;
    TerrainLook defaults;
    for (Terrain* terrain : scenes.findObjectsOfType<Terrain>()) {
        if (!terrain->isActiveAndEnabled()) continue;
        Gpu::TerrainGpu& t = g.terrains[terrain->id().serial];
        t.seen = true;
        t.model = terrain->transform().worldMatrix();
        if (t.buffers.vao && t.revision == terrain->revision()) continue;
        const TerrainMesh& mesh = terrain->mesh();
        auto* lookComp = terrain->gameObject().getComponent<TerrainLook>();
        const TerrainLook& look = lookComp ? *lookComp : defaults;
        std::vector<Vec4> colours(mesh.positions.size());
        for (size_t i = 0; i < colours.size(); ++i) {
            Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
            float road = i < mesh.road.size() ? mesh.road[i] : 0.0f;
            colours[i] = Vec4(terrainColour(look, road, n, mesh.positions[i]), 0.0f);
        }
        int n = terrain->samples();
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> indices;
        if (n >= 2 && mesh.positions.size() == static_cast<size_t>(n) * static_cast<size_t>(n)) {
            buildTerrainMesh(mesh, colours, n, vertices, indices, t.tiles);
        } else {
            t.tiles.clear();
            vertices.resize(mesh.positions.size());
            for (size_t i = 0; i < vertices.size(); ++i)
                vertices[i] = {mesh.positions[i], i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0),
                               colours[i]};
            indices = mesh.indices;
        }
        upload(t.buffers, vertices, indices);
        t.indices.clear();
        if (kJoinDraws && !t.tiles.empty()) t.indices = std::move(indices);
        t.revision = terrain->revision();
        t.triangles = static_cast<int>(mesh.indices.size() / 3);
    }
    for (auto it = g.terrains.begin(); it != g.terrains.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        release(it->second.buffers);
        it = g.terrains.erase(it);
    }
}

template <class Pick>
void SceneRenderer::drawBatched(const std::vector<Item>& items, Pick pick, bool withColour) {
    Gpu& g = *gpu_;
    for (auto& b : batches_) b.clear();
    for (const Item& it : items) {
        int detail = pick(it);
        if (detail >= 0)
            batches_[static_cast<size_t>(it.kind) * kPrimitiveDetails + static_cast<size_t>(detail)]
                .push_back(makeInstance(it.model, it.color));
    }
    if (kJoinDraws) {
        drawJoined(withColour);
        return;
    }
    // One upload for every batch: the batches laid end to end.
    std::array<size_t, kMeshes> starts{};
    joined_.clear();
    for (size_t k = 0; k < batches_.size(); ++k) {
        starts[k] = joined_.size();
        joined_.insert(joined_.end(), batches_[k].begin(), batches_[k].end());
    }
    if (joined_.empty()) return;
    g.uploadInstances(joined_);
    for (size_t k = 0; k < batches_.size(); ++k) {
        if (batches_[k].empty()) continue;
        const MeshBuffers& b = g.primitives[k];
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
        pointInstances(starts[k] * sizeof(Instance));
        glDrawElementsInstanced(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batches_[k].size()));
        ++stats_.drawCalls;
        if (withColour) {
            stats_.triangles += g.primitiveTriangles[k] * static_cast<int>(batches_[k].size());
            stats_.drawn += static_cast<int>(batches_[k].size());
        }
    }
    glBindVertexArray(0);
}

// Every batch turned into world space here and drawn as one mesh (see kJoinDraws). The vertex
// stage gets the model as a constant identity and each vertex its final tint, so it shades
// exactly as for an instance.
void SceneRenderer::drawJoined(bool withColour) {
    Gpu& g = *gpu_;
    g.flatVertices.clear();
    g.flatIndices.clear();
    for (size_t k = 0; k < batches_.size(); ++k) {
        const MeshData& mesh = g.primitiveData[k];
        for (const Instance& in : batches_[k]) {
            Mat4 model;
            std::memcpy(&model[0][0], in.model, sizeof in.model);
            glm::mat3 normal;
            std::memcpy(&normal[0][0], in.normal, sizeof in.normal);
            Vec3 colour(in.color[0], in.color[1], in.color[2]);
            auto base = static_cast<uint32_t>(g.flatVertices.size());
            for (const MeshVertex& v : mesh.vertices)
                g.flatVertices.push_back({Vec3(model * Vec4(v.position, 1.0f)), normal * v.normal,
                                          v.tint.a > 0.5f ? Vec4(Vec3(v.tint) * colour, v.tint.a) : v.tint});
            for (uint32_t i : mesh.indices) g.flatIndices.push_back(base + i);
        }
        if (withColour && !batches_[k].empty()) {
            stats_.triangles += g.primitiveTriangles[k] * static_cast<int>(batches_[k].size());
            stats_.drawn += static_cast<int>(batches_[k].size());
        }
    }
    if (g.flatIndices.empty()) return;
    upload(g.flat, g.flatVertices, g.flatIndices, GL_STREAM_DRAW);
    glBindVertexArray(g.flat.vao);
    constantInstance(Mat4(1.0f), Vec4(1.0f));
    glDrawElements(GL_TRIANGLES, g.flat.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    glBindVertexArray(0);
}

void SceneRenderer::prepareTerrains(const Mat4& viewProj, Vec3 eye) {
    Gpu& g = *gpu_;
    Frustum seen(viewProj);
    Frustum shadowBox(g.receiverViewProj);
    for (auto& [id, t] : g.terrains) {
        t.visible.clear();
        t.joinedShadowed = t.joinedCount = 0;
        if (!t.buffers.vao) continue;
        if (t.tiles.empty()) {
            stats_.triangles += t.triangles;
            continue;
        }
        glm::mat3 axes(t.model);
        glm::mat3 absAxes(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
        for (const TerrainTile& tile : t.tiles) {
            Vec3 c = Vec3(t.model * Vec4(tile.centre, 1));
            Vec3 e = absAxes * tile.extent;
            if (!seen.sees(c, e, 0)) continue;
            // Steps by distance from the camera to the tile's nearest point.
            Vec3 nearest = glm::clamp(eye, c - e, c + e);
            float d = glm::length(nearest - eye);
            int level = d < 50 ? 0 : d < 120 ? 1 : d < 260 ? 2 : 3;
            // The ground casts no shadow, so only the meshes' shadows can fall on it.
            bool shadowed = g.shadowsOn && shadowBox.sees(c, e, 0) && g.mayBeShadowed(c, glm::length(e));
            t.visible.push_back({d, &tile, level, shadowed});
            stats_.triangles += tile.count[level] / 3;
        }
        // Near tiles first, so the hills in front hide the ground behind them before it is shaded.
        std::sort(t.visible.begin(), t.visible.end(),
                  [](const Gpu::TerrainGpu::VisibleTile& a, const Gpu::TerrainGpu::VisibleTile& b) {
                      return a.distance < b.distance;
                  });
        if (!kJoinDraws) continue;
        // The visible ranges joined into one index list, each program's part drawn at once.
        // A shadowed tile goes in strips of rows, each shadowed only where a caster's shadow
        // can reach it (its skirts stay shadowed).
        g.joinedRanges.clear();
        g.plainRanges.clear();
        for (const Gpu::TerrainGpu::VisibleTile& v : t.visible) {
            const TerrainTile& tile = *v.tile;
            auto first = t.indices.begin() + tile.offset[v.level] / static_cast<GLsizei>(sizeof(uint32_t));
            auto last = first + tile.count[v.level];
            if (!v.shadowed) {
                g.plainRanges.insert(g.plainRanges.end(), first, last);
                continue;
            }
            const GLsizei rows = tile.rows[v.level], perRow = tile.rowIndices[v.level];
            const GLsizei strips = std::min<GLsizei>(rows, kGroundStrips);
            const float rowDepth = std::abs(tile.z1 - tile.z0) / static_cast<float>(std::max(rows, 1));
            for (GLsizei k = 0; k < strips; ++k) {
                GLsizei r0 = rows * k / strips, r1 = rows * (k + 1) / strips;
                float za = tile.z0 + (tile.z1 - tile.z0) * static_cast<float>(r0) / static_cast<float>(rows);
                float zb = tile.z0 + (tile.z1 - tile.z0) * static_cast<float>(r1) / static_cast<float>(rows);
                // A row more on each side: the border's last row may be shorter.
                Vec3 centre(tile.centre.x, tile.centre.y, (za + zb) * 0.5f);
                Vec3 extent(tile.extent.x, tile.extent.y, std::abs(zb - za) * 0.5f + rowDepth);
                Vec3 c = Vec3(t.model * Vec4(centre, 1));
                Vec3 e = absAxes * extent;
                auto& into = g.mayBeShadowed(c, glm::length(e)) ? g.joinedRanges : g.plainRanges;
                into.insert(into.end(), first + r0 * perRow, first + r1 * perRow);
            }
            g.joinedRanges.insert(g.joinedRanges.end(), first + rows * perRow, last);
        }
        t.joinedShadowed = g.joinedRanges.size();
        g.joinedRanges.insert(g.joinedRanges.end(), g.plainRanges.begin(), g.plainRanges.end());
        t.joinedCount = g.joinedRanges.size();
        if (g.joinedRanges.empty()) continue;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.buffers.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.joinedRanges.size() * sizeof(uint32_t)), g.joinedRanges.data(),
                     GL_STREAM_DRAW);
    }
}

void SceneRenderer::drawTerrains(bool shadowed) {
    Gpu& g = *gpu_;
    (shadowed ? g.lit : g.plain).use();
    for (auto& [id, t] : g.terrains) {
        if (!t.buffers.vao) continue;
        if (t.tiles.empty()) {
            // Drawn whole, with the shadow lookup whenever there are shadows.
            if (shadowed != g.shadowsOn) continue;
            glBindVertexArray(t.buffers.vao);
            constantInstance(t.model, Vec4(1));
            glDrawElements(GL_TRIANGLES, t.buffers.count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            continue;
        }
        if (kJoinDraws) {
            size_t from = shadowed ? 0 : t.joinedShadowed, to = shadowed ? t.joinedShadowed : t.joinedCount;
            if (to <= from) continue;
            glBindVertexArray(t.buffers.vao);
            constantInstance(t.model, Vec4(1));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(to - from), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(from * sizeof(uint32_t)));
            ++stats_.drawCalls;
            continue;
        }
        g.drawCounts.clear();
        g.drawOffsets.clear();
        for (const Gpu::TerrainGpu::VisibleTile& v : t.visible) {
            if (v.shadowed != shadowed) continue;
            g.drawCounts.push_back(v.tile->count[v.level]);
            g.drawOffsets.push_back(
                reinterpret_cast<const void*>(static_cast<uintptr_t>(v.tile->offset[v.level])));
        }
        if (g.drawCounts.empty()) continue;
        glBindVertexArray(t.buffers.vao);
        constantInstance(t.model, Vec4(1));
        drawElementRanges(GL_TRIANGLES, g.drawCounts.data(), g.drawOffsets.data(),
                          static_cast<GLsizei>(g.drawCounts.size()));
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

void SceneRenderer::drawParticles(SceneManager& scenes, Vec3 eye) {
    Gpu& g = *gpu_;
    static thread_local std::vector<float> data;
    data.clear();
    for (ParticleSystem* ps : scenes.findObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled()) continue;
        for (const Particle& p : ps->particles()) {
            Vec4 c = ps->colorOf(p);
            if (c.a <= 0.01f) continue;
            data.insert(data.end(), {p.position.x, p.position.y, p.position.z, c.r, c.g, c.b, c.a, ps->size});
        }
    }
    if (data.empty()) return;
    Mat4 inv = glm::inverse(g.viewProj);
    Vec3 right = glm::normalize(Vec3(inv * Vec4(1, 0, 0, 0)));
    Vec3 up = glm::normalize(Vec3(inv * Vec4(0, 1, 0, 0)));
    (void)eye;
    g.particles.use();
    setUniform(g.partViewProj, g.viewProj);
    setUniform(g.partRight, right);
    setUniform(g.partUp, up);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(g.particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(data.size() / 8));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++stats_.drawCalls;
}

void SceneRenderer::drawShadowPass(Vec3 lightDir, float shadowLength) {
    Gpu& g = *gpu_;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, g.shadowSize, g.shadowSize);
    glEnable(GL_DEPTH_TEST);  // without it nothing is written to the depth map
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    g.depth.use();
    setUniform(g.depthViewProj, g.lightViewProj);
    Frustum box(g.lightViewProj);
    Frustum view(g.viewProj);
    // A closed shape casts from its sun-facing side alone: the nearest surface along any ray
    // from the sun is a face turned towards it, so its back faces would add work and no depth.
    // Planes (one-sided), wheels (open round the hub cap) and mirrored shapes (their winding
    // turned round) cast from both sides.
    auto closed = [](const Item& it) {
        return it.kind != Primitive::Plane && it.kind != Primitive::Wheel &&
               glm::determinant(glm::mat3(it.model)) > 0.0f;
    };
    // A caster counts when it is in the sun's square and its shadow can reach what the camera
    // sees. Shadows forgive coarse shapes, except right in front of the camera.
    g.casterCircles.clear();
    for (bool closedShapes : {true, false}) {
        if (closedShapes) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(GL_CW);  // as in the camera pass: the sun's view is left-handed too
        } else {
            glDisable(GL_CULL_FACE);
        }
        drawBatched(
            opaque_,
            [&](const Item& it) {
                if (!it.shadow || closed(it) != closedShapes || !box.sees(it.centre, it.radius)) return -1;
                if (!view.sees(it.centre, it.centre + lightDir * (shadowLength + it.radius * 2), it.radius))
                    return -1;
                g.casterCircles.push_back(g.sunCircle(it.centre, it.radius));
                return it.distance < 15 ? 1 : 0;
            },
            false);
    }
    // The ground only receives: its hills are gentle, and a coarser ground in the map than on
    // the screen would shadow itself in stripes.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void SceneRenderer::drawSky(Vec3 eye) {
    Gpu& g = *gpu_;
    Sky defaults;
    Sky* sky = activeSky();
    const Sky& s = sky ? *sky : defaults;
    Light* light = activeLight();
    Vec3 toLight = light ? -light->direction() : glm::normalize(Vec3(0.4f, 0.8f, 0.3f));
    g.sky.use();
    setUniform(g.s.invViewProj, glm::inverse(g.viewProj));
    setUniform(g.s.eye, eye);
    setUniform(g.s.top, rgb(s.topColor));
    setUniform(g.s.horizon, rgb(s.horizonColor));
    setUniform(g.s.ground, rgb(s.groundColor));
    setUniform(g.s.fogColor, rgb(s.fogColor));
    setUniform(g.s.toLight, toLight);
    setUniform(g.s.sunColor, light ? rgb(light->color) * light->intensity : Vec3(1.0f, 0.95f, 0.85f));
    setUniform(g.s.sun, (s.sun && light) ? 1 : 0);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);  // the screen grid's winding is not a mesh's
    // Far enough below the horizon the sky is the plain ground colour the screen was cleared
    // to; only the rows of the grid that reach above that are drawn.
    Mat4 inv = glm::inverse(g.viewProj);
    // From the bottom up, the first row of grid points with one above that height; the cells
    // from the row below it up to the top are drawn (all of them when the view is rolled over).
    int firstRow = kSkyRows;
    for (int y = 0; y <= kSkyRows && firstRow == kSkyRows; ++y) {
        float ndcY = -1.0f + 2.0f * static_cast<float>(y) / kSkyRows;
        for (int x = 0; x <= kSkyColumns; ++x) {
            Vec4 far = inv * Vec4(-1.0f + 2.0f * static_cast<float>(x) / kSkyColumns, ndcY, 1.0f, 1.0f);
            Vec3 dir = glm::normalize(Vec3(far) / far.w - eye);
            if (dir.y > kPlainGroundBelow) {
                firstRow = std::max(y - 1, 0);
                break;
            }
        }
    }
    if (firstRow < kSkyRows) {
        glBindVertexArray(g.skyVao);
        GLsizei perRow = kSkyColumns * 6;
        glDrawElements(
            GL_TRIANGLES, (kSkyRows - firstRow) * perRow, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(firstRow * perRow) * sizeof(uint32_t)));
        glBindVertexArray(0);
    }
    ++stats_.drawCalls;
    // The sun, where it is in front of the camera; added so that its edge blends into the sky.
    Vec4 clip = g.viewProj * Vec4(eye + toLight * 500.0f, 1.0f);
    if (s.sun && light && clip.w > 0 && std::abs(clip.x) < clip.w * 1.2f &&
        std::abs(clip.y) < clip.w * 1.2f) {
        g.sun.use();
        setUniform(g.sunCentre, clip);
        float aspect = std::abs(g.viewProj[1][1] / std::max(std::abs(g.viewProj[0][0]), 1e-6f));
        setUniform(g.sunSize, Vec2(0.09f / std::max(aspect, 1e-3f), 0.09f));
        setUniform(g.sunColour, rgb(light->color) * light->intensity);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glBindVertexArray(g.sunVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        ++stats_.drawCalls;
    }
    if (culling) glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++stats_.drawCalls;
}

bool SceneRenderer::draw(SceneManager& scenes, int width, int height) {
    stats_ = {};
    Camera* cam = activeCamera();
    if (!cam || width <= 0 || height <= 0) return false;
    Gpu& g = *gpu_;
    Vec3 eye = cam->transform().position();
    Mat4 view = cam->viewMatrix();
    Mat4 proj = cam->projectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    g.viewProj = proj * view;
    collect(scenes, eye);
    collectTerrains(scenes);
    stats_.meshes = static_cast<int>(opaque_.size() + transparent_.size());

    Sky defaults;
    Sky* skyComp = activeSky();
    const Sky& sky = skyComp ? *skyComp : defaults;
    Light* light = activeLight();
    Vec3 lightDir = light ? light->direction() : glm::normalize(Vec3(-0.4f, -0.8f, -0.3f));
    Vec3 lightColor = light ? rgb(light->color) * light->intensity : Vec3(0.9f);

    // The sun's shadow covers a square ahead of the camera; the square moves in whole texels
    // so that shadow edges do not crawl as the camera moves.
    g.shadowsOn = light && light->shadows && g.shadowSize > 0;
    if (g.shadowsOn) {
        float reach = std::max(light->shadowDistance, 5.0f);
        Vec3 fwd = cam->transform().forward();
        Vec3 flat(fwd.x, 0, fwd.z);
        flat = glm::length(flat) > 1e-3f ? glm::normalize(flat) : Vec3(0, 0, 1);
        Vec3 focus = eye + flat * reach * 0.4f;
        float radius = reach * 0.65f;
        Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        Mat4 lightView = glm::lookAtLH(Vec3(0), lightDir, up);
        Vec3 ls = Vec3(lightView * Vec4(focus, 1));
        float texel = 2 * radius / static_cast<float>(g.shadowSize);
        g.shadowTexel = texel;
        ls.x = std::floor(ls.x / texel) * texel;
        ls.y = std::floor(ls.y / texel) * texel;
        Mat4 lightProj = glm::orthoLH_NO(ls.x - radius, ls.x + radius, ls.y - radius, ls.y + radius,
                                         ls.z - 250.0f, ls.z + 250.0f);
        g.lightViewProj = lightProj * lightView;
        // Receivers lie near the ground around the focus, not anywhere down the sun's long box:
        // a tighter box for choosing what needs the shadow lookup.
        g.receiverViewProj = glm::orthoLH_NO(ls.x - radius, ls.x + radius, ls.y - radius, ls.y + radius,
                                             ls.z - kReceiverDepth, ls.z + kReceiverDepth) *
                             lightView;
        // How far a shadow can fall: from the tallest caster worth thinking of, down the sun.
        float shadowLength = 30.0f / std::max(-lightDir.y, 0.2f);
        drawShadowPass(lightDir, shadowLength);
    }

    glViewport(0, 0, width, height);
    // Cleared to the sky's colour far below the horizon, which the sky's grid leaves out.
    glDepthMask(GL_TRUE);
    glClearColor(sky.groundColor.r, sky.groundColor.g, sky.groundColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside; the left-handed view mirrors that.
    glFrontFace(GL_CW);

    auto setLit = [&](const GlProgram& program, const Gpu::LitUniforms& u) {
        program.use();
        setUniform(u.viewProj, g.viewProj);
        setUniform(u.lightViewProj, g.lightViewProj);
        setUniform(u.toLight, -lightDir);
        setUniform(u.lightColor, lightColor);
        setUniform(u.ambient, rgb(sky.ambientColor));
        setUniform(u.groundAmbient, rgb(sky.ambientColor) * 0.55f + rgb(sky.groundColor) * 0.15f);
        setUniform(u.eye, eye);
        setUniform(u.fogColor, rgb(sky.fogColor));
        setUniform(u.fog, Vec2(sky.fogStart, sky.fogEnd));
        setUniform(u.shadows, g.shadowsOn ? 1 : 0);
        setUniform(u.shadowMap, 0);
        setUniform(u.alpha, 1.0f);
        setUniform(u.shadowBias, g.shadowTexel * 1.5f);
    };
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.shadowsOn ? g.shadowTex : 0);
    setLit(g.plain, g.plainU);
    setLit(g.lit, g.u);

    // Small on the screen (under about 30 pixels across) is drawn coarse, large (over about
    // 300) smooth.
    Frustum seen(g.viewProj);
    Frustum shadowBox(g.receiverViewProj);
    float pixelsPerUnit = static_cast<float>(height) * 0.5f /
                          std::tan(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // What lies wholly outside the shadow's square is shaded without the shadow lookup, the
    // dearest part of a pixel on a software rasteriser.
    auto drawMeshes = [&](bool nearOnes, bool shadowed) {
        (shadowed ? g.lit : g.plain).use();
        drawBatched(
            opaque_,
            [&](const Item& it) {
                if ((it.distance < kNearMeshes) != nearOnes || !seen.sees(it.centre, it.radius)) return -1;
                // A caster may shadow itself; anything else only where a caster's shadow can reach.
                if (g.shadowsOn && (shadowBox.sees(it.centre, it.radius) &&
                                    (it.shadow || g.mayBeShadowed(it.centre, it.radius))) != shadowed)
                    return -1;
                float pixels = it.radius * pixelsPerUnit / std::max(it.distance, 0.1f);
                return pixels > 150.0f ? 2 : pixels > 15.0f ? 1 : 0;
            },
            true);
    };
    // The draws with the shadow lookup have to wait for the shadow map to be finished, so the
    // ones without it go first and are prepared while the map is being drawn (a software
    // rasteriser draws the map on its own threads meanwhile). Within each program: near meshes
    // before the ground (the vehicle and what stands by the road hide much of it), the ground
    // near to far, then the far meshes, which hills in front may hide.
    prepareTerrains(g.viewProj, eye);
    for (bool shadowed : {false, true}) {
        if (shadowed && !g.shadowsOn) continue;
        drawMeshes(true, shadowed);
        drawTerrains(shadowed);
        drawMeshes(false, shadowed);
    }

    drawSky(eye);

    if (!transparent_.empty()) {
        g.lit.use();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Sorted far to near across primitives, so each is its own call.
        for (const Item& it : transparent_) {
            if (!seen.sees(it.centre, it.radius)) continue;
            const MeshBuffers& b = g.primitives[static_cast<size_t>(it.kind) * kPrimitiveDetails + 1];
            glBindVertexArray(b.vao);
            constantInstance(it.model, it.color);
            setUniform(g.u.alpha, it.color.a);
            glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            ++stats_.drawn;
        }
        glBindVertexArray(0);
        setUniform(g.u.alpha, 1.0f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    drawParticles(scenes, eye);

    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

}  // namespace bh
