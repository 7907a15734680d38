// ShadowBounds: the nearest and farthest depth around every 4x4 block of the shadow map, worked
// out on the GPU after the map is drawn. A pixel whose surface lies nearer the sun than every
// texel its soft lookup could touch is lit, and one farther than all of them is in shadow, both
// exactly what the four filtered taps would give; only pixels near a shadow's edge take the taps.
// Worth it where each filtered tap is dear (the browser's software WebGL: see kShadowBounds).
#pragma once

#include <string>

#include "platform/render/gl/GlProgram.h"

namespace bh {

class ShadowBounds {
public:
    ShadowBounds() = default;
    ~ShadowBounds();
    ShadowBounds(const ShadowBounds&) = delete;
    ShadowBounds& operator=(const ShadowBounds&) = delete;

    bool init(std::string& error);
    // Fills the bounds from the depth map `depth` of `size` texels square. Leaves its own
    // framebuffer bound, depth test and face culling off, texture unit 0 active: the caller
    // sets its target and state again.
    void update(GLuint depth, int size);
    // RG16UI, a texel per block: the nearest and farthest depth in 65535ths.
    GLuint texture() const { return bounds_[1]; }

private:
    GlProgram fromDepth_, widen_;
    GLint depthAt_ = -1, blocksAt_ = -1;
    GLuint plainDepth_ = 0;  // a sampler that reads the map's depths without comparing
    GLuint vao_ = 0;
    GLuint bounds_[2] = {0, 0};  // the blocks, then the blocks widened
    GLuint fbo_[2] = {0, 0};
    int blocks_ = 0;
};

}  // namespace bh
