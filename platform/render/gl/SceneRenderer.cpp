// SceneRenderer: shadow pass, lit opaque pass, transparent pass, particles, then the sky behind.
#include "platform/render/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Sky.h"
#include "platform/physics/Terrain.h"
#include "platform/render/TerrainLook.h"
#include "platform/render/gl/SceneShaders.h"

namespace bh {

namespace {
struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

void upload(MeshBuffers& b, const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices) {
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
    }
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, tint)));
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

Vec3 rgb(Vec4 c) { return {c.r, c.g, c.b}; }
}  // namespace

struct SceneRenderer::Gpu {
    GlProgram lit, depth, sky, particles;
    struct {
        GLint model, normalMat, viewProj, lightViewProj, color, toLight, lightColor, ambient, groundAmbient, eye,
            fogColor, fog, shadows, shadowTexel, shadowMap;
    } u{};
    GLint depthModel = -1, depthViewProj = -1;
    struct {
        GLint invViewProj, eye, top, horizon, ground, fogColor, toLight, sunColor, sun;
    } s{};
    GLint partViewProj = -1, partRight = -1, partUp = -1;
    std::array<MeshBuffers, static_cast<size_t>(Primitive::Count)> primitives{};
    std::array<int, static_cast<size_t>(Primitive::Count)> primitiveTriangles{};
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleVbo = 0;
    // Terrain meshes on the GPU, by the component's serial, rebuilt when its revision moves.
    struct TerrainGpu {
        MeshBuffers buffers;
        uint32_t revision = 0;
        Mat4 model{1};
        bool seen = false;
        int triangles = 0;
    };
    std::map<uint64_t, TerrainGpu> terrains;
    // Frame state shared by the passes.
    Mat4 viewProj{1}, lightViewProj{1};
    bool shadowsOn = false;

    ~Gpu() {
        for (auto& p : primitives) release(p);
        for (auto& [id, t] : terrains) release(t.buffers);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (particleVao) glDeleteVertexArrays(1, &particleVao);
        if (particleVbo) glDeleteBuffers(1, &particleVbo);
    }

    void makeShadowMap(int size) {
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        shadowTex = shadowFbo = 0;
        shadowSize = size;
        if (size <= 0) return;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init(std::string& error) {
    gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    if (!g.lit.build("lit", shaders::kLitVertex, shaders::kLitFragment, error)) return false;
    if (!g.depth.build("depth", shaders::kDepthVertex, shaders::kDepthFragment, error)) return false;
    if (!g.sky.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    if (!g.particles.build("particles", shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
    g.u = {g.lit.uniform("uModel"),        g.lit.uniform("uNormalMat"),     g.lit.uniform("uViewProj"),
           g.lit.uniform("uLightViewProj"), g.lit.uniform("uColor"),        g.lit.uniform("uToLight"),
           g.lit.uniform("uLightColor"),   g.lit.uniform("uAmbient"),       g.lit.uniform("uGroundAmbient"),
           g.lit.uniform("uEye"),          g.lit.uniform("uFogColor"),      g.lit.uniform("uFog"),
           g.lit.uniform("uShadows"),      g.lit.uniform("uShadowTexel"),   g.lit.uniform("uShadowMap")};
    g.depthModel = g.depth.uniform("uModel");
    g.depthViewProj = g.depth.uniform("uViewProj");
    g.s = {g.sky.uniform("uInvViewProj"), g.sky.uniform("uEye"),      g.sky.uniform("uTop"),
           g.sky.uniform("uHorizon"),     g.sky.uniform("uGround"),   g.sky.uniform("uFogColor"),
           g.sky.uniform("uToLight"),     g.sky.uniform("uSunColor"), g.sky.uniform("uSun")};
    g.partViewProj = g.particles.uniform("uViewProj");
    g.partRight = g.particles.uniform("uRight");
    g.partUp = g.particles.uniform("uUp");
    for (size_t i = 0; i < g.primitives.size(); ++i) {
        MeshData m = buildPrimitive(static_cast<Primitive>(i));
        upload(g.primitives[i], m.vertices, m.indices);
        g.primitiveTriangles[i] = static_cast<int>(m.indices.size() / 3);
    }
    glGenVertexArrays(1, &g.emptyVao);
    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleVbo);
    g.makeShadowMap(shadowSize_);
    return true;
}

void SceneRenderer::setShadowResolution(int texels) {
    shadowSize_ = std::max(0, texels);
    if (gpu_) gpu_->makeShadowMap(shadowSize_);
}

void SceneRenderer::collect(SceneManager& scenes, Vec3 eye) {
    opaque_.clear();
    transparent_.clear();
    for (MeshRenderer* m : scenes.findObjectsOfType<MeshRenderer>()) {
        if (!m->isActiveAndEnabled() || m->color.a <= 0.001f) continue;
        Item it{m->kind(), m->modelMatrix(), m->color, m->castShadows, 0};
        it.distance = glm::length(Vec3(it.model[3]) - eye);
        (m->color.a < 0.999f ? transparent_ : opaque_).push_back(it);
    }
    // Back to front, so see-through things blend over what lies behind them.
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

void SceneRenderer::drawItems(const std::vector<Item>& items, bool shadowPass) {
    Gpu& g = *gpu_;
    Primitive bound = Primitive::Count;
    for (const Item& it : items) {
        if (shadowPass && !it.shadow) continue;
        if (it.kind != bound) {
            glBindVertexArray(g.primitives[static_cast<size_t>(it.kind)].vao);
            bound = it.kind;
        }
        if (shadowPass) {
            setUniform(g.depthModel, it.model);
        } else {
            setUniform(g.u.model, it.model);
            glm::mat3 nm = glm::inverseTranspose(glm::mat3(it.model));
            glUniformMatrix3fv(g.u.normalMat, 1, GL_FALSE, &nm[0][0]);
            setUniform(g.u.color, it.color);
        }
        const MeshBuffers& b = g.primitives[static_cast<size_t>(it.kind)];
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        if (!shadowPass) stats_.triangles += g.primitiveTriangles[static_cast<size_t>(it.kind)];
    }
    glBindVertexArray(0);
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
        std::vector<MeshVertex> vertices(mesh.positions.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
            float road = i < mesh.road.size() ? mesh.road[i] : 0.0f;
            vertices[i] = {mesh.positions[i], n, Vec4(terrainColour(look, road, n, mesh.positions[i]), 0.0f)};
        }
        upload(t.buffers, vertices, mesh.indices);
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

void SceneRenderer::drawTerrains(bool shadowPass) {
    Gpu& g = *gpu_;
    // The heightfield's winding is the physics side's; draw both faces rather than guess.
    GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    for (auto& [id, t] : g.terrains) {
        if (!t.buffers.vao) continue;
        if (shadowPass) {
            setUniform(g.depthModel, t.model);
        } else {
            setUniform(g.u.model, t.model);
            glm::mat3 nm = glm::inverseTranspose(glm::mat3(t.model));
            glUniformMatrix3fv(g.u.normalMat, 1, GL_FALSE, &nm[0][0]);
            setUniform(g.u.color, Vec4(1));
            stats_.triangles += t.triangles;
        }
        glBindVertexArray(t.buffers.vao);
        glDrawElements(GL_TRIANGLES, t.buffers.count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    if (culling) glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawParticles(const Mat4&, Vec3) {}

void SceneRenderer::drawShadowPass(const Mat4& lightViewProj) {
    Gpu& g = *gpu_;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, g.shadowSize, g.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);  // thin plates (truck beds, signs) must still cast
    g.depth.use();
    setUniform(g.depthViewProj, lightViewProj);
    drawItems(opaque_, true);
    drawTerrains(true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void SceneRenderer::drawSky(const Mat4& viewProj, Vec3 eye) {
    Gpu& g = *gpu_;
    Sky defaults;
    Sky* sky = activeSky();
    const Sky& s = sky ? *sky : defaults;
    Light* light = activeLight();
    Vec3 toLight = light ? -light->direction() : glm::normalize(Vec3(0.4f, 0.8f, 0.3f));
    g.sky.use();
    setUniform(g.s.invViewProj, glm::inverse(viewProj));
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
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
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
        Vec3 focus = eye + glm::normalize(Vec3(fwd.x, 0, fwd.z) + Vec3(0.0001f)) * reach * 0.4f;
        float radius = reach * 0.65f;
        Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        Mat4 lightView = glm::lookAtLH(Vec3(0), lightDir, up);
        Vec3 ls = Vec3(lightView * Vec4(focus, 1));
        float texel = 2 * radius / static_cast<float>(g.shadowSize);
        ls.x = std::floor(ls.x / texel) * texel;
        ls.y = std::floor(ls.y / texel) * texel;
        Mat4 lightProj = glm::orthoLH_NO(ls.x - radius, ls.x + radius, ls.y - radius, ls.y + radius, ls.z - 250.0f,
                                         ls.z + 250.0f);
        g.lightViewProj = lightProj * lightView;
        drawShadowPass(g.lightViewProj);
    }

    glViewport(0, 0, width, height);
    glClearColor(sky.fogColor.r, sky.fogColor.g, sky.fogColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside; the left-handed view mirrors that.
    glFrontFace(GL_CW);

    g.lit.use();
    setUniform(g.u.viewProj, g.viewProj);
    setUniform(g.u.lightViewProj, g.lightViewProj);
    setUniform(g.u.toLight, -lightDir);
    setUniform(g.u.lightColor, lightColor);
    setUniform(g.u.ambient, rgb(sky.ambientColor));
    setUniform(g.u.groundAmbient, rgb(sky.ambientColor) * 0.55f + rgb(sky.groundColor) * 0.15f);
    setUniform(g.u.eye, eye);
    setUniform(g.u.fogColor, rgb(sky.fogColor));
    setUniform(g.u.fog, Vec2(sky.fogStart, sky.fogEnd));
    setUniform(g.u.shadows, g.shadowsOn ? 1 : 0);
    setUniform(g.u.shadowTexel, g.shadowSize > 0 ? 1.0f / static_cast<float>(g.shadowSize) : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.shadowsOn ? g.shadowTex : 0);
    setUniform(g.u.shadowMap, 0);

    drawItems(opaque_, false);
    g.lit.use();
    drawTerrains(false);

    drawSky(g.viewProj, eye);

    if (!transparent_.empty()) {
        g.lit.use();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawItems(transparent_, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    drawParticles(g.viewProj, eye);

    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

}  // namespace bh
