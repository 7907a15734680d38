// SceneRenderer: shadow pass, lit opaque pass, the sky behind, see-through meshes, particles.
// Meshes are drawn instanced, one call per primitive and pass, after culling against the
// camera's view (and the sun's box for shadows): the software rasteriser of test machines
// pays far more per call and per vertex than per pixel.
#include "platform/render/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Sky.h"
#include "platform/render/gl/GroundTexture.h"
#include "platform/render/gl/LitProgram.h"
#include "platform/render/gl/ModelMeshes.h"
#include "platform/render/gl/ShaderSources.h"
#include "platform/render/gl/ShadowBounds.h"
#include "platform/render/gl/ShadowPass.h"
#include "platform/render/gl/SkyPass.h"
#include "platform/render/gl/TerrainPass.h"

namespace bh {

namespace {
// Meshes nearer than this many metres are drawn before the ground.
constexpr float kNearMeshes = 40.0f;
// Half the size on the screen, in pixels, under which a model is not drawn (its vertices are a
// software rasteriser's dearest work, and fog has mostly taken it by then).
constexpr float kSpeckPixels = 2.0f;
}  // namespace

struct SceneRenderer::Gpu {
    // With the shadow lookup and without; each with a textured twin for model parts.
    LitProgram lit, plain, litModel, plainModel, litGround, plainGround;
    GLuint groundTexture = 0;  // the detail the textured ground lays over its colours
    GlProgram depth, particles;
    GLint depthViewProj = -1;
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
    GLuint particleVao = 0, particleQuad = 0, particleVbo = 0;
    ShadowPass shadow;
    ShadowBounds shadowBounds;
    bool bounded = false;  // this frame's shadow bounds are filled
    TerrainPass terrain;
    SkyPass sky;
    ModelMeshes models;
    // Frame state shared by the passes.
    Mat4 viewProj{1};

    ~Gpu() {
        if (groundTexture) glDeleteTextures(1, &groundTexture);
        for (auto& p : primitives) release(p);
        release(flat);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (particleVao) glDeleteVertexArrays(1, &particleVao);
        if (particleQuad) glDeleteBuffers(1, &particleQuad);
        if (particleVbo) glDeleteBuffers(1, &particleVbo);
    }

    // The embedded PNG, mipmapped, repeating; its values are detail factors, not colours, so
    // they are taken as they are (not as sRGB).
    bool uploadGroundTexture(std::string& error) {
        ModelTexture t;
        if (!decodePng(embedded::kGroundPng, sizeof embedded::kGroundPng, t, error)) {
            error = "ground texture: " + error;
            return false;
        }
        groundTexture = uploadTexture(t, GL_RGBA8);
        return true;
    }

    // Uploads `data` into the shared instance buffer, growing it when needed.
    void uploadInstances(const std::vector<Instance>& data) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        size_t bytes = data.size() * sizeof(Instance);
        if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
        // Fresh storage every time (orphaning the old), so the driver need not wait for the last
        // pass to finish with it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
    }
};

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init(std::string& error) {
    gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    using Surface = LitProgram::Surface;
    const struct {
        LitProgram* program;
        const char* name;
        const char* fragment;
        Surface surface;
    } programs[] = {
        {&g.lit, "lit", shaders::kLitFragment, Surface::Plain},
        {&g.plain, "plain", shaders::kPlainFragment, Surface::Plain},
        {&g.litModel, "lit textured", shaders::kLitFragment, Surface::Model},
        {&g.plainModel, "plain textured", shaders::kPlainFragment, Surface::Model},
        {&g.litGround, "lit ground", shaders::kLitFragment, Surface::Ground},
        {&g.plainGround, "plain ground", shaders::kPlainFragment, Surface::Ground},
    };
    for (const auto& p : programs)
        if (!p.program->build(p.name, p.fragment, p.surface, error)) return false;
    if (!g.uploadGroundTexture(error)) return false;
    if (!g.depth.build("depth", shaders::kDepthVertex, shaders::kDepthFragment, error)) return false;
    if (!g.sky.init(error)) return false;
    if (kShadowBounds && !g.shadowBounds.init(error)) return false;
    if (!g.particles.build("particles", shaders::kParticleVertex, shaders::kParticleFragment, error))
        return false;
    g.depthViewProj = g.depth.uniform("uViewProj");
    g.partViewProj = g.particles.uniform("uViewProj");
    g.partRight = g.particles.uniform("uRight");
    g.partUp = g.particles.uniform("uUp");
    glGenBuffers(1, &g.instanceVbo);
    for (size_t i = 0; i < g.primitives.size(); ++i) {
        MeshData m = buildPrimitive(static_cast<Primitive>(i / kPrimitiveDetails),
                                    static_cast<int>(i % kPrimitiveDetails));
        for (MeshVertex& v : m.vertices) v.tint = linear(v.tint);
        upload(g.primitives[i], m.vertices, m.indices);
        g.primitiveTriangles[i] = static_cast<int>(m.indices.size() / 3);
        g.primitiveData[i] = std::move(m);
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
    g.shadow.makeMap(shadowSize_, quality_ == RenderQuality::Low);
    return true;
}

void SceneRenderer::setShadowResolution(int texels) {
    shadowSize_ = std::max(0, texels);
    if (gpu_) gpu_->shadow.makeMap(shadowSize_, quality_ == RenderQuality::Low);
}

void SceneRenderer::setQuality(RenderQuality quality) {
    if (quality == quality_ && gpu_ && gpu_->shadow.texture()) return;
    quality_ = quality;
    // Measured under a software rasteriser: the shadow lookup is the dearest part of a lit
    // pixel; a smaller map, of half the depth bits, walks far less memory for it.
    setShadowResolution(quality == RenderQuality::Low ? 768 : 1024);
}

void SceneRenderer::collect(SceneManager& scenes, Vec3 eye) {
    opaque_.clear();
    transparent_.clear();
    for (MeshRenderer* m : scenes.findObjectsOfType<MeshRenderer>()) {
        const ModelLook* look = m->look();
        if (!m->isActiveAndEnabled() || (!look && m->color.a <= 0.001f)) continue;
        if (look && look->parts.empty()) continue;
        Mat4 model = m->modelMatrix();
        float scale =
            std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        // The unit cube's corners are the farthest any primitive reaches; a model has its own sphere.
        float radius = look ? look->radius * scale : 0.8661f * scale;
        Vec3 centre = look ? Vec3(model * Vec4(look->centre, 1.0f)) : Vec3(model[3]);
        Item it{m->kind(), look,   model,          linear(m->color),
                centre,    radius, m->castShadows, glm::length(centre - eye)};
        // A model's colour is not drawn, but its opacity is: a see-through model (a ghost of a
        // run; no shipped scene has one) goes with the other see-through meshes.
        (m->color.a < 0.999f ? transparent_ : opaque_).push_back(it);
    }
    // Near to far, so that near things hide far ones before those are shaded.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Item& a, const Item& b) { return a.distance < b.distance; });
    // Back to front, so see-through things blend over what lies behind them.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

template <class Pick>
void SceneRenderer::drawBatched(const std::vector<Item>& items, Pick pick, bool withColour,
                                const GlProgram& program, const GlProgram* textured) {
    Gpu& g = *gpu_;
    for (auto& b : batches_) b.clear();
    for (auto& b : modelBatches_) b.clear();
    for (const Item& it : items) {
        int detail = pick(it);
        if (detail < 0) continue;
        if (it.look) {
            // Detail 0 (small on the screen, or a shadow away from the camera) takes the coarse look.
            const ModelLook& look = detail == 0 && it.look->coarse ? *it.look->coarse : *it.look;
            const ModelMeshes::Entry& e = g.models.get(look);
            if (modelBatches_.size() <= e.slot) modelBatches_.resize(e.slot + 1);
            modelBatches_[e.slot].push_back(makeInstance(it.model, Vec4(1.0f)));
            continue;
        }
        batches_[static_cast<size_t>(it.kind) * kPrimitiveDetails + static_cast<size_t>(detail)].push_back(
            makeInstance(it.model, it.color));
    }
    // One upload for every batch: the batches laid end to end (joined draws need only the
    // textured model parts' instances).
    std::array<size_t, kMeshes> starts{};
    modelStarts_.assign(modelBatches_.size(), 0);
    joined_.clear();
    if (!kJoinDraws)
        for (size_t k = 0; k < batches_.size(); ++k) {
            starts[k] = joined_.size();
            joined_.insert(joined_.end(), batches_[k].begin(), batches_[k].end());
        }
    for (size_t k = 0; k < modelBatches_.size(); ++k) {
        modelStarts_[k] = joined_.size();
        joined_.insert(joined_.end(), modelBatches_[k].begin(), modelBatches_[k].end());
    }
    if (kJoinDraws) drawJoined(withColour);
    if (joined_.empty()) return;
    g.uploadInstances(joined_);
    auto drawInstances = [&](const MeshBuffers& b, size_t start, size_t count, int triangles) {
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
        pointInstances(start * sizeof(Instance));
        glDrawElementsInstanced(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        ++stats_.drawCalls;
        if (withColour) {
            stats_.triangles += triangles * static_cast<int>(count);
            stats_.drawn += static_cast<int>(count);
        }
    };
    if (!kJoinDraws)
        for (size_t k = 0; k < batches_.size(); ++k)
            if (!batches_[k].empty())
                drawInstances(g.primitives[k], starts[k], batches_[k].size(), g.primitiveTriangles[k]);
    // Textured parts take the textured twin of the pass's program, on texture unit 1.
    bool twin = false;
    for (size_t k = 0; k < modelBatches_.size(); ++k) {
        if (modelBatches_[k].empty()) continue;
        for (const ModelMeshes::Part& part : g.models.at(k).parts) {
            if (kJoinDraws && !part.texture) continue;
            if (part.texture && textured && !twin) textured->use(), twin = true;
            if (!part.texture && twin) program.use(), twin = false;
            if (part.texture) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, part.texture);
                glActiveTexture(GL_TEXTURE0);
            }
            drawInstances(part.buffers, modelStarts_[k], modelBatches_[k].size(), part.triangles);
        }
    }
    if (twin) program.use();
    glBindVertexArray(0);
}

// Every batch turned into world space here and drawn as one mesh (see kJoinDraws). The vertex
// stage gets the model as a constant identity and each vertex its final tint, so it shades
// exactly as for an instance. Textured model parts are left to instanced draws.
void SceneRenderer::drawJoined(bool withColour) {
    Gpu& g = *gpu_;
    g.flatVertices.clear();
    g.flatIndices.clear();
    auto add = [&](const Instance& in, const auto& vertices, const std::vector<uint32_t>& indices,
                   auto tintOf) {
        Mat4 model;
        std::memcpy(&model[0][0], in.model, sizeof in.model);
        glm::mat3 normal;
        std::memcpy(&normal[0][0], in.normal, sizeof in.normal);
        Vec3 colour(in.color[0], in.color[1], in.color[2]);
        auto base = static_cast<uint32_t>(g.flatVertices.size());
        for (const auto& v : vertices)
            g.flatVertices.push_back(
                {Vec3(model * Vec4(v.position, 1.0f)), normal * v.normal, tintOf(v, colour)});
        for (uint32_t i : indices) g.flatIndices.push_back(base + i);
    };
    for (size_t k = 0; k < batches_.size(); ++k) {
        const MeshData& mesh = g.primitiveData[k];
        for (const Instance& in : batches_[k])
            add(in, mesh.vertices, mesh.indices, [](const MeshVertex& v, Vec3 colour) {
                return v.tint.a > 0.5f ? Vec4(Vec3(v.tint) * colour, v.tint.a) : v.tint;
            });
        if (withColour && !batches_[k].empty()) {
            stats_.triangles += g.primitiveTriangles[k] * static_cast<int>(batches_[k].size());
            stats_.drawn += static_cast<int>(batches_[k].size());
        }
    }
    for (size_t k = 0; k < modelBatches_.size(); ++k)
        for (const ModelMeshes::Part& part : g.models.at(k).parts) {
            if (part.texture || modelBatches_[k].empty()) continue;
            for (const Instance& in : modelBatches_[k])
                add(in, part.source->vertices, part.source->indices,
                    [](const ModelVertex& v, Vec3) { return Vec4(Vec3(v.colour), 0.0f); });
            if (withColour) {
                stats_.triangles += part.triangles * static_cast<int>(modelBatches_[k].size());
                stats_.drawn += static_cast<int>(modelBatches_[k].size());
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

void SceneRenderer::drawShadowPass(Vec3 lightDir) {
    Gpu& g = *gpu_;
    ShadowPass& shadow = g.shadow;
    const float shadowLength = shadow.shadowLength();
    shadow.begin();
    g.depth.use();
    setUniform(g.depthViewProj, shadow.lightViewProj());
    Frustum box(shadow.lightViewProj());
    Frustum view(g.viewProj);
    // A closed shape casts from its sun-facing side alone: the nearest surface along any ray
    // from the sun is a face turned towards it, so its back faces would add work and no depth.
    // Planes (one-sided), wheels (open round the hub cap) and mirrored shapes (their winding
    // turned round) cast from both sides. Models are taken as closed: they are built as solids.
    auto closed = [](const Item& it) {
        return (it.look || (it.kind != Primitive::Plane && it.kind != Primitive::Wheel)) &&
               glm::determinant(glm::mat3(it.model)) > 0.0f;
    };
    // A caster counts when it is in the sun's square and its shadow can reach what the camera
    // sees. Shadows forgive coarse shapes, except right in front of the camera.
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
                shadow.addCaster(it.centre, it.radius);
                return it.distance < 15 ? 1 : 0;
            },
            false, g.depth, nullptr);
    }
    // The ground only receives: its hills are gentle, and a coarser ground in the map than on
    // the screen would shadow itself in stripes.
    // Only the soft lookup's four taps are worth sparing (the low quality takes one texel).
    g.bounded = kShadowBounds && quality_ == RenderQuality::High;
    if (g.bounded) g.shadowBounds.update(shadow.texture(), shadow.size());
    shadow.end();
}

// See-through meshes (a run's ghost: copies of the truck and its cargo at an opacity), each its
// own call. First their depth alone, then their colour where they are nearest: one layer of a
// see-through look blends over the scene, so a ghost shows its outside, not its own cab seen
// through its bonnet or the insides of its boxes. Model parts keep their colours and textures
// (the textured twin program), with a slight cool tint that tells the ghost from the real truck.
// They take no shadow: the lookup is a pixel's dearest part, and a see-through look hardly shows it.
void SceneRenderer::drawTransparent(const Frustum& seen) {
    Gpu& g = *gpu_;
    if (transparent_.empty()) return;
    const Vec3 tint(0.82f, 0.94f, 1.12f);
    auto drawAll = [&](bool colour) {
        const LitProgram* inUse = nullptr;
        auto use = [&](const LitProgram& p, float alpha) {
            if (!colour) return;  // the depth program draws the first pass
            if (inUse != &p) p.use(), inUse = &p;
            p.setAlpha(alpha);
        };
        for (const Item& it : transparent_) {
            if (!seen.sees(it.centre, it.radius)) continue;
            const float alpha = it.color.a;
            if (it.look) {
                for (const ModelMeshes::Part& part : g.models.get(*it.look).parts) {
                    use(part.texture ? g.plainModel : g.plain, alpha);
                    if (colour && part.texture) {
                        glActiveTexture(GL_TEXTURE1);
                        glBindTexture(GL_TEXTURE_2D, part.texture);
                        glActiveTexture(GL_TEXTURE0);
                    }
                    glBindVertexArray(part.buffers.vao);
                    constantInstance(it.model, Vec4(tint, alpha));
                    glDrawElements(GL_TRIANGLES, part.buffers.count, GL_UNSIGNED_INT, nullptr);
                    ++stats_.drawCalls;
                    if (colour) stats_.triangles += part.triangles;
                }
                if (colour) ++stats_.drawn;
                continue;
            }
            use(g.plain, alpha);
            const MeshBuffers& b = g.primitives[static_cast<size_t>(it.kind) * kPrimitiveDetails + 1];
            glBindVertexArray(b.vao);
            constantInstance(it.model, Vec4(Vec3(it.color) * tint, alpha));
            glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            if (colour) ++stats_.drawn;
        }
    };
    // Depth by the plain depth program: the lit one works out light and fog for every vertex,
    // twice the ghost's cost under a software rasteriser for nothing. The two programs need not
    // round a depth alike, so the colour pass is pulled a little towards the eye: a surface
    // passes against its own depth, one a few centimetres behind it still fails.
    g.depth.use();
    setUniform(g.depthViewProj, g.viewProj);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    drawAll(false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    drawAll(true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    // An opacity is set on the program in use: each of the two goes back to opaque.
    g.plainModel.use();
    g.plainModel.setAlpha(1.0f);
    g.plain.use();
    g.plain.setAlpha(1.0f);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

LitFrame SceneRenderer::frameLight(const Sky& sky, const Light* light, Vec3 lightDir, Vec3 eye) const {
    const Gpu& g = *gpu_;
    LitFrame frame;
    frame.viewProj = g.viewProj;
    frame.lightViewProj = g.shadow.lightViewProj();
    frame.eye = eye;
    frame.toLight = -lightDir;
    frame.lightColor = light ? linear(rgb(light->color)) * light->intensity : linear(Vec3(0.9f));
    frame.ambient = linear(rgb(sky.ambientColor));
    // Light bounced off the ground reaches faces turned down: some of the sky's, tinted by it.
    frame.groundAmbient = frame.ambient * 0.55f + linear(rgb(sky.groundColor)) * 0.15f;
    frame.fog = Vec2(sky.fogStart, sky.fogEnd);
    frame.top = linear(rgb(sky.topColor));
    frame.horizon = linear(rgb(sky.horizonColor));
    frame.ground = linear(rgb(sky.groundColor));
    frame.fogColor = linear(rgb(sky.fogColor));
    frame.sunColor = light ? linear(rgb(light->color)) * light->intensity : Vec3(0.9f, 0.85f, 0.7f);
    frame.sun = sky.sun && light;
    frame.shadows = g.shadow.on();
    frame.shadowBias = g.shadow.texel() * 1.5f;
    frame.shadowTexel = 1.0f / static_cast<float>(std::max(g.shadow.size(), 1));
    frame.soft = quality_ == RenderQuality::High;
    frame.bounded = g.bounded && frame.shadows;
    frame.groundScale = 1.0f / 6.0f;
    return frame;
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
    g.terrain.collect(scenes);
    stats_.meshes = static_cast<int>(opaque_.size() + transparent_.size());

    Sky defaults;
    Sky* skyComp = activeSky();
    const Sky& sky = skyComp ? *skyComp : defaults;
    Light* light = activeLight();
    Vec3 lightDir = light ? light->direction() : glm::normalize(Vec3(-0.4f, -0.8f, -0.3f));

    // The sun's shadow covers a square ahead of the camera.
    g.bounded = false;
    if (g.shadow.place(*cam, light, lightDir)) drawShadowPass(lightDir);
    const bool shadowsOn = g.shadow.on();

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

    LitFrame frame = frameLight(sky, light, lightDir, eye);
    if (g.bounded) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, g.shadowBounds.texture());
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowsOn ? g.shadow.texture() : 0);
    for (const LitProgram* p : {&g.plainGround, &g.litGround, &g.plainModel, &g.litModel, &g.plain, &g.lit})
        p->set(frame);
    // On high quality the ground is textured; low keeps its colours alone, a pixel's cheapest.
    const bool texturedGround = quality_ == RenderQuality::High;

    // Small on the screen (under about 30 pixels across) is drawn coarse, large (over about
    // 300) smooth.
    Frustum seen(g.viewProj);
    Frustum shadowBox(g.shadow.receiverViewProj());
    float pixelsPerUnit = static_cast<float>(height) * 0.5f /
                          std::tan(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // What lies wholly outside the shadow's square is shaded without the shadow lookup, the
    // dearest part of a pixel on a software rasteriser.
    auto drawMeshes = [&](bool nearOnes, bool shadowed) {
        const LitProgram& program = shadowed ? g.lit : g.plain;
        program.use();
        drawBatched(
            opaque_,
            [&](const Item& it) {
                if ((it.distance < kNearMeshes) != nearOnes || !seen.sees(it.centre, it.radius)) return -1;
                // A caster may shadow itself; anything else only where a caster's shadow can reach.
                if (shadowsOn && (shadowBox.sees(it.centre, it.radius) &&
                                  (it.shadow || g.shadow.mayBeShadowed(it.centre, it.radius))) != shadowed)
                    return -1;
                float pixels = it.radius * pixelsPerUnit / std::max(it.distance, 0.1f);
                // A model a few pixels across costs its every vertex and shows as a speck.
                if (it.look && pixels < kSpeckPixels) return -1;
                return pixels > 150.0f ? 2 : pixels > 15.0f ? 1 : 0;
            },
            true, program.program(), shadowed ? &g.litModel.program() : &g.plainModel.program());
    };
    // The draws with the shadow lookup have to wait for the shadow map to be finished, so the
    // ones without it go first and are prepared while the map is being drawn (a software
    // rasteriser draws the map on its own threads meanwhile). Within each program: near meshes
    // before the ground (the vehicle and what stands by the road hide much of it), the ground
    // near to far, then the far meshes, which hills in front may hide.
    g.terrain.prepare(g.viewProj, eye, g.shadow, stats_);
    for (bool shadowed : {false, true}) {
        if (shadowed && !shadowsOn) continue;
        drawMeshes(true, shadowed);
        if (texturedGround) {  // unit 1 may hold a model's texture since the last ground
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, g.groundTexture);
            glActiveTexture(GL_TEXTURE0);
        }
        g.terrain.draw(shadowed, shadowsOn,
                       texturedGround ? (shadowed ? &g.litGround : &g.plainGround) : nullptr, stats_);
        drawMeshes(false, shadowed);
    }

    g.sky.draw(frame, stats_);

    drawTransparent(seen);
    drawParticles(scenes, eye);

    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    if (g.bounded) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

}  // namespace bh
