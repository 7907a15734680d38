// SkyPass: the sky behind everything, a grid over the screen at the far plane shaded from the
// scene's Sky, and the sun's disc added over it.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlProgram.h"

namespace bh {

struct LitFrame;
struct SceneStats;

class SkyPass {
public:
    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // Needs a current context; false with `error` when a shader does not build.
    bool init(std::string& error);
    // Draws after the opaque passes, behind what they drew (depth test, no depth writes), in
    // the frame's sky colours.
    void draw(const LitFrame& frame, SceneStats& stats);

private:
    GlProgram sky_, sun_;
    struct {
        GLint invViewProj, eye, top, horizon, ground, fogColor, toLight, sunColor, sun;
    } s_{};
    GLint sunCentre_ = -1, sunSize_ = -1, sunColour_ = -1;
    GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0, sunVao_ = 0, sunVbo_ = 0;
};

}  // namespace bh
