// ShadowPass: the sun's shadow map and what each frame works out about it: the square of
// ground it covers, the matrices that look down the sun, and where casters were drawn (so that
// surfaces no shadow reaches skip the lookup). The casters themselves are drawn by the scene's
// mesh batches between begin() and end().
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/gl/Gl.h"

namespace bh {

class Camera;
class Light;

class ShadowPass {
public:
    ShadowPass() = default;
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // (Re)creates the depth map of `size` texels square; 0 turns shadows off. `cheap`: 16-bit
    // depth and one texel a lookup, for the low quality.
    void makeMap(int size, bool cheap);
    int size() const { return size_; }
    GLuint texture() const { return texture_; }

    // This frame's square ahead of the camera, and whether shadows are drawn at all (a light
    // that casts them and a map). Moves in whole texels so that edges do not crawl.
    bool place(const Camera& camera, const Light* light, Vec3 lightDir);
    bool on() const { return on_; }
    // Binds the map as the target, cleared, with the depth offset casters need; end() puts the
    // caller's framebuffer and viewport back.
    void begin();
    void end();

    // A caster drawn this frame, as a sphere.
    void addCaster(Vec3 centre, float radius) { casterCircles_.push_back(sunCircle(centre, radius)); }
    // Whether a caster drawn this frame may darken some of this sphere.
    bool mayBeShadowed(Vec3 centre, float radius) const;

    const Mat4& lightViewProj() const { return lightViewProj_; }
    // A tighter box than the sun's: receivers lie near the ground around the focus.
    const Mat4& receiverViewProj() const { return receiverViewProj_; }
    float texel() const { return texel_; }  // metres per texel this frame
    // How far a shadow can fall this frame, from the tallest caster worth thinking of.
    float shadowLength() const { return shadowLength_; }

private:
    // The bounding circle, in the sun's clip space, of a sphere (the sun's view is orthographic
    // and square: one scale for x and y).
    Vec3 sunCircle(Vec3 centre, float radius) const;

    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
    bool on_ = false;
    Mat4 lightViewProj_{1}, receiverViewProj_{1};
    float texel_ = 0.1f, shadowLength_ = 0.0f;
    std::vector<Vec3> casterCircles_;  // (x, y, radius) in the sun's clip space
    GLint savedViewport_[4] = {0, 0, 0, 0};
    GLint savedFbo_ = 0;
};

}  // namespace bh
