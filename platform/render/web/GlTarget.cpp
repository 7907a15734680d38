// The browser's WebGL 2 (OpenGL ES 3.0): draws joined, one call per index range, and shaders
// in GLSL ES 3.00.
#include "platform/render/gl/Gl.h"

namespace bh {

const bool kJoinDraws = true;
const bool kShadowBounds = true;

void drawElementRanges(GLenum mode, const GLsizei* counts, const void* const* offsets, GLsizei n) {
    for (GLsizei i = 0; i < n; ++i) glDrawElements(mode, counts[i], GL_UNSIGNED_INT, offsets[i]);
}

// The version line becomes GLSL ES 3.00's, with the precision ES asks for; the rest of the
// language the shaders use is common to both.
std::string shaderForThisGl(const char* source) {
    std::string text = source;
    const std::string desktop = "#version 330 core";
    if (text.compare(0, desktop.size(), desktop) == 0)
        text.replace(0, desktop.size(),
                     "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                     "precision highp sampler2D;\nprecision highp sampler2DShadow;");
    return text;
}

}  // namespace bh
