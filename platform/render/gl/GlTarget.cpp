// The desktop's OpenGL 3.3 core: instances and multi-draws in one call, shaders as written.
#include "platform/render/gl/Gl.h"

namespace bh {

const bool kJoinDraws = false;
const bool kShadowBounds = false;

void drawElementRanges(GLenum mode, const GLsizei* counts, const void* const* offsets, GLsizei n) {
    glMultiDrawElements(mode, counts, GL_UNSIGNED_INT, offsets, n);
}

std::string shaderForThisGl(const char* source) {
    return source;
}

}  // namespace bh
