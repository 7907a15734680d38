// LitProgram: the lit vertex stage with a chosen fragment stage and variant.
#include "platform/render/gl/LitProgram.h"

#include "platform/render/gl/ShaderSources.h"

namespace bh {

// Builds one lit shader variant and hands it the frame's light. The build turns the surface into
// preprocessor defines and fragment code, links, then stores each uniform's location; the
// per-frame call makes the program current and writes through those locations. A name the linked
// variant doesn't use yields -1, which GL ignores on writing, so one list serves every variant.
// Road values aren't part of the frame and go through setRoad.
bool LitProgram::build(const char* name, const char* fragment, Surface surface, std::string& error) {
    std::string defines = surface == Surface::Plain   ? ""
                          : surface == Surface::Model ? "#define TEXTURED\n"
                                                      : "#define TEXTURED\n#define GROUND\n";
    if (kShadowBounds) defines += "#define SHADOW_BOUNDS\n";
    const char* surfaceCode = surface == Surface::Plain   ? ""
                              : surface == Surface::Model ? shaders::kModelSurface
                                                          : shaders::kGroundSurface;
    // The defines and sky function reach both stages, the surface code the fragment stage alone.
    // On failure the locations are left untouched.
    if (!program_.build(name, shaders::kLitVertex, fragment, error, defines + shaders::kSkyColour,
                        surfaceCode))
        return false;
    const GlProgram& p = program_;
    viewProj_ = p.uniform("uViewProj");
    lightViewProj_ = p.uniform("uLightViewProj");
    toLight_ = p.uniform("uToLight");
    lightColor_ = p.uniform("uLightColor");
    ambient_ = p.uniform("uAmbient");
    groundAmbient_ = p.uniform("uGroundAmbient");
    eye_ = p.uniform("uEye");
    fog_ = p.uniform("uFog");
    shadows_ = p.uniform("uShadows");
    shadowMap_ = p.uniform("uShadowMap");
    alpha_ = p.uniform("uAlpha");
    shadowBias_ = p.uniform("uShadowBias");
    soft_ = p.uniform("uSoft");
    shadowTexel_ = p.uniform("uShadowTexel");
    base_ = p.uniform("uBase");
    top_ = p.uniform("uTop");
    horizon_ = p.uniform("uHorizon");
    ground_ = p.uniform("uGround");
    fogColor_ = p.uniform("uFogColor");
    sunColor_ = p.uniform("uSunColor");
    sun_ = p.uniform("uSun");
    groundScale_ = p.uniform("uGroundScale");
    roadHalfWidth_ = p.uniform("uRoadHalfWidth");
    markings_ = p.uniform("uMarkings");
    shadowBounds_ = p.uniform("uShadowBounds");
    bounded_ = p.uniform("uBounded");
    return true;
}

void LitProgram::set(const LitFrame& f) const {
    // Must come first: glUniform calls write to whichever program is current.
    program_.use();
    setUniform(viewProj_, f.viewProj);
    setUniform(lightViewProj_, f.lightViewProj);
    setUniform(toLight_, f.toLight);
    setUniform(lightColor_, f.lightColor);
    setUniform(ambient_, f.ambient);
    setUniform(groundAmbient_, f.groundAmbient);
    setUniform(eye_, f.eye);
    setUniform(fog_, f.fog);
    setUniform(shadows_, f.shadows ? 1 : 0);
    // Samplers take a texture unit's number, not a texture's name.
    setUniform(shadowMap_, 0);
    setUniform(base_, 1);
    // Back to opaque each frame; see-through draws change it through setAlpha.
    setUniform(alpha_, 1.0f);
    setUniform(shadowBias_, f.shadowBias);
    // Sent as a float, since the overload picks the GL call and glUniform1i on a float uniform is
    // an error.
    setUniform(soft_, f.soft ? 1.0f : 0.0f);
    setUniform(shadowTexel_, f.shadowTexel);
    setUniform(top_, f.top);
    setUniform(horizon_, f.horizon);
    setUniform(ground_, f.ground);
    setUniform(fogColor_, f.fogColor);
    setUniform(sunColor_, f.sunColor);
    setUniform(sun_, f.sun ? 1 : 0);
    setUniform(groundScale_, f.groundScale);
    // Skipped where the linked program has no active uBounded.
    if (bounded_ >= 0) {
        setUniform(shadowBounds_, 2);
        setUniform(bounded_, f.bounded ? 1 : 0);
    }
}

}  // namespace bh
