// ShadowBounds: two full-target draws into small integer textures.
#include "platform/render/gl/ShadowBounds.h"

#include "platform/render/gl/ShaderSources.h"

namespace bh {

namespace {
// Has to match the block size in the shader: changing it here alone would make the targets' size
// disagree with the texels each pixel reads.
constexpr int kBlock = 4;  // texels a side, as the depth pass's shader reads them
// The unit the passes read from, one the scene's programs leave alone.
constexpr GLuint kReadUnit = 3;
}  // namespace

ShadowBounds::~ShadowBounds() {
    if (plainDepth_) glDeleteSamplers(1, &plainDepth_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (GLuint t : bounds_)
        if (t) glDeleteTextures(1, &t);
    for (GLuint f : fbo_)
        if (f) glDeleteFramebuffers(1, &f);
}

bool ShadowBounds::init(std::string& error) {
    if (!fromDepth_.build("shadow bounds", shaders::kShadowBoundsVertex, shaders::kShadowBoundsDepth, error))
        return false;
    if (!widen_.build("shadow bounds widened", shaders::kShadowBoundsVertex, shaders::kShadowBoundsWiden,
                      error))
        return false;
    depthAt_ = fromDepth_.uniform("uDepth");
    blocksAt_ = widen_.uniform("uBlocks");
    // The shadow map's own parameters make lookups return comparison results. A sampler object
    // overrides them for one unit, so raw depths can be read while the texture keeps its compare
    // mode for the lit programs.
    glGenSamplers(1, &plainDepth_);
    glSamplerParameteri(plainDepth_, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glSamplerParameteri(plainDepth_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(plainDepth_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Holds no attributes, but the core profile draws nothing without a vertex array bound; the
    // vertex shader has to place the three corners itself.
    glGenVertexArrays(1, &vao_);
    return true;
}

void ShadowBounds::update(GLuint depth, int size) {
    // Rounds up so a partial last block still gets a texel: 1024 texels give 256 blocks, 1026 give
    // 257.
    int blocks = (size + kBlock - 1) / kBlock;
    // Both textures are reallocated only when the block count changes; their names and
    // framebuffers are made once and reused.
    if (blocks != blocks_) {
        for (int k = 0; k < 2; ++k) {
            if (!bounds_[k]) glGenTextures(1, &bounds_[k]);
            if (!fbo_[k]) glGenFramebuffers(1, &fbo_[k]);
            glBindTexture(GL_TEXTURE_2D, bounds_[k]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16UI, blocks, blocks, 0, GL_RG_INTEGER, GL_UNSIGNED_SHORT,
                         nullptr);
            // Integer textures are only complete unfiltered.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_[k]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bounds_[k], 0);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        blocks_ = blocks;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, blocks, blocks);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0 + kReadUnit);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
    fromDepth_.use();
    setUniform(depthAt_, static_cast<int>(kReadUnit));
    glBindTexture(GL_TEXTURE_2D, depth);
    glBindSampler(kReadUnit, plainDepth_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // A bound sampler would go on overriding whatever texture sits on this unit, so it is taken
    // off before the second pass.
    glBindSampler(kReadUnit, 0);

    // The widened result needs its own texture, since a pass cannot read the texture it is drawing
    // into.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[1]);
    widen_.use();
    setUniform(blocksAt_, static_cast<int>(kReadUnit));
    glBindTexture(GL_TEXTURE_2D, bounds_[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Unbinds on the read unit, so it must come before unit 0 is made active again.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

}  // namespace bh
