// The one way in to OpenGL: 3.3 core through libepoxy on the desktop, WebGL 2 (OpenGL ES 3.0)
// in the browser. Code written against the common part of the two builds for both.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace bh {

// Draws `n` index ranges of the bound element buffer. ES 3.0 has no multi-draw, so the browser
// issues one call per range.
inline void drawElementRanges(GLenum mode, const GLsizei* counts, const void* const* offsets, GLsizei n) {
#ifdef __EMSCRIPTEN__
    for (GLsizei i = 0; i < n; ++i) glDrawElements(mode, counts[i], GL_UNSIGNED_INT, offsets[i]);
#else
    glMultiDrawElements(mode, counts, GL_UNSIGNED_INT, offsets, n);
#endif
}

}  // namespace bh
