// The one way in to OpenGL: 3.3 core through libepoxy on the desktop, WebGL 2 (OpenGL ES 3.0)
// in the browser. Code written against the common part of the two builds for both.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace bh {

// The browser's software WebGL runs every draw, and every instance of an instanced one, as a
// job of its own for all its threads: there few large draws cost far less than many small ones
// with the same triangles, so the scene joins each pass's batches into one mesh and the
// ground's ranges into one index list. Desktop drivers take instances and multi-draws in one go.
#ifdef __EMSCRIPTEN__
inline constexpr bool kJoinDraws = true;
#else
inline constexpr bool kJoinDraws = false;
#endif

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
