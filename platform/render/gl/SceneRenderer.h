// SceneRenderer: the 3D world seen by the active camera: meshes, terrain, particles, sky, fog
// and the sun's shadows. The ground, the sky and the shadow map's set-up are passes of their
// own (TerrainPass, SkyPass, ShadowPass); this class collects the meshes and runs the frame.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlMesh.h"
#include "platform/render/gl/GlProgram.h"

namespace bh {

class Light;
class SceneManager;
class Sky;
struct LitFrame;

struct SceneStats {
    int meshes = 0;  // mesh renderers in the scene
    int drawn = 0;   // of those, inside the camera's view
    int drawCalls = 0;
    int triangles = 0;  // in the camera pass
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs a current GL 3.3 context. False with `error` when a shader does not build.
    bool init(std::string& error);
    // Draws the scene into the bound framebuffer of `width` x `height` pixels. Without a camera
    // nothing is drawn and false is returned (the caller clears the screen).
    bool draw(SceneManager& scenes, int width, int height);
    const SceneStats& stats() const { return stats_; }
    // Shadow map size in texels (square); 0 turns shadows off.
    void setShadowResolution(int texels);
    // The costs of a quality: shadow map size and depth. Cheap when nothing changes.
    void setQuality(RenderQuality quality);
    RenderQuality quality() const { return quality_; }

    using Instance = MeshInstance;

private:
    struct Gpu;
    struct Item {
        Primitive kind;
        const ModelLook* look;  // drawn instead of the primitive when set
        Mat4 model;
        Vec4 color;
        Vec3 centre;
        float radius;
        bool shadow;
        float distance;
    };
    void collect(SceneManager& scenes, Vec3 eye);
    // The casters into the shadow map placed this frame.
    void drawShadowPass(Vec3 lightDir);
    // Groups the items by primitive and detail (models by look) and draws each group as one
    // instanced call. `pick` gives an item's detail (see buildPrimitive) or -1 to leave it out.
    // `program` is in use; textured model parts take `textured` (null: `program` too).
    template <class Pick>
    void drawBatched(const std::vector<Item>& items, Pick pick, bool withColour, const GlProgram& program,
                     const GlProgram* textured);
    void drawJoined(bool withColour);
    void drawParticles(SceneManager& scenes, Vec3 eye);
    void drawTransparent(const Frustum& seen);
    // The frame's light for the lit programs, in linear values, from the scene's sky and sun.
    LitFrame frameLight(const Sky& sky, const Light* light, Vec3 lightDir, Vec3 eye) const;

    std::unique_ptr<Gpu> gpu_;
    std::vector<Item> opaque_, transparent_;
    static constexpr size_t kMeshes = static_cast<size_t>(Primitive::Count) * kPrimitiveDetails;
    std::array<std::vector<Instance>, kMeshes> batches_;
    std::vector<std::vector<Instance>> modelBatches_;  // by ModelMeshes slot
    std::vector<size_t> modelStarts_;
    std::vector<Instance> joined_;
    SceneStats stats_;
    int shadowSize_ = 1024;
    RenderQuality quality_ = RenderQuality::High;
};

}  // namespace bh
