// LitProgram: one of the lit programs (meshes and ground, with or without the shadow lookup,
// plain or textured) and the light every one of them is given each frame.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/render/gl/GlProgram.h"

namespace bh {

// The frame's light, in linear values (the scene's colours are picked as screen colours and
// turned linear once here).
struct LitFrame {
    Mat4 viewProj{1}, lightViewProj{1};
    Vec3 eye{0}, toLight{0, 1, 0}, lightColor{1};
    Vec3 ambient{0.3f}, groundAmbient{0.2f};
    Vec2 fog{1e4f, 1e5f};
    // The sky, for fogging towards the colour behind each thing.
    Vec3 top{0.5f}, horizon{0.7f}, ground{0.3f}, fogColor{0.7f}, sunColor{1};
    bool sun = false;
    bool shadows = false;
    float shadowBias = 0.1f;     // metres
    float shadowTexel = 0.001f;  // one texel in the map's coordinates
    bool soft = false;           // four shadow taps
    bool bounded = false;        // the map's depth bounds on texture unit 2 (ShadowBounds)
    float groundScale = 0.25f;   // ground texture repeats a metre
};

// A screen colour as picked to linear light: squared, the inverse of the shaders' `encode`
// (a gamma of 2, near enough the standard curve and cheap to undo per vertex).
inline Vec3 linear(Vec3 c) {
    c = glm::max(c, Vec3(0.0f));
    return c * c;
}
inline Vec4 linear(Vec4 c) {
    return Vec4(linear(Vec3(c)), c.a);
}

class LitProgram {
public:
    // The variants: untextured; textured models (`surface` ModelSurface); the textured ground
    // (GroundSurface). The sky's colour function is in every one.
    enum class Surface { Plain, Model, Ground };
    bool build(const char* name, const char* fragment, Surface surface, std::string& error);
    void use() const { program_.use(); }
    const GlProgram& program() const { return program_; }
    // In use afterwards. Texture unit 0 is the shadow map, 1 the surface texture, 2 the map's
    // depth bounds.
    void set(const LitFrame& f) const;
    void setAlpha(float a) const { setUniform(alpha_, a); }
    // The textured ground's road: half its width in metres, and whether lines are painted on it.
    void setRoad(float halfWidth, bool markings) const {
        setUniform(roadHalfWidth_, halfWidth);
        setUniform(markings_, markings ? 1.0f : 0.0f);
    }

private:
    GlProgram program_;
    GLint viewProj_ = -1, lightViewProj_ = -1, toLight_ = -1, lightColor_ = -1, ambient_ = -1,
          groundAmbient_ = -1, eye_ = -1, fog_ = -1, shadows_ = -1, shadowMap_ = -1, alpha_ = -1,
          shadowBias_ = -1, soft_ = -1, shadowTexel_ = -1, base_ = -1, top_ = -1, horizon_ = -1, ground_ = -1,
          fogColor_ = -1, sunColor_ = -1, sun_ = -1, groundScale_ = -1, roadHalfWidth_ = -1, markings_ = -1,
          shadowBounds_ = -1, bounded_ = -1;
};

}  // namespace bh
