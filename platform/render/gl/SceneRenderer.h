// SceneRenderer: the 3D world seen by the active camera: meshes, terrain, particles, sky, fog
// and the sun's shadows.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlProgram.h"

namespace bh {

class SceneManager;

struct SceneStats {
    int meshes = 0;
    int drawCalls = 0;
    int triangles = 0;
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

private:
    struct Gpu;
    struct Item {
        Primitive kind;
        Mat4 model;
        Vec4 color;
        bool shadow;
        float distance;
    };
    void collect(SceneManager& scenes, Vec3 eye);
    void drawShadowPass(const Mat4& lightViewProj);
    void drawItems(const std::vector<Item>& items, bool shadowPass);
    void collectTerrains(SceneManager& scenes);
    void drawTerrains(bool shadowPass);
    void drawParticles(const Mat4& viewProj, Vec3 eye);
    void drawSky(const Mat4& viewProj, Vec3 eye);

    std::unique_ptr<Gpu> gpu_;
    std::vector<Item> opaque_, transparent_;
    SceneStats stats_;
    int shadowSize_ = 2048;
};

}  // namespace bh
