// The one way in to OpenGL: 3.3 core through libepoxy on the desktop, WebGL 2 (OpenGL ES 3.0)
// in the browser. Code written against the common part of the two builds for both.
#pragma once

// The one choice that cannot be made in a file of its own: which library's declarations these are.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace bh {

// Where the two differ, the desktop's side is in gl/GlTarget.cpp and the browser's in
// web/GlTarget.cpp.

// The browser's software WebGL runs every draw, and every instance of an instanced one, as a
// job of its own for all its threads: there few large draws cost far less than many small ones
// with the same triangles, so the scene joins each pass's batches into one mesh and the
// ground's ranges into one index list. Desktop drivers take instances and multi-draws in one go.
extern const bool kJoinDraws;

// Whether soft shadows first look up their map's depth bounds (ShadowBounds), so that only
// pixels near a shadow's edge take the four filtered taps. Each tap is dear for the browser's
// software WebGL; the desktop's rasteriser pays less for the taps than for the extra passes.
extern const bool kShadowBounds;

// Draws `n` index ranges of the bound element buffer. ES 3.0 has no multi-draw, so the browser
// issues one call per range.
void drawElementRanges(GLenum mode, const GLsizei* counts, const void* const* offsets, GLsizei n);

// Shaders are written once, in GLSL 3.30 core; this is `source` as this GL reads it.
std::string shaderForThisGl(const char* source);

}  // namespace bh
