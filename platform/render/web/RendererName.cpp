// RendererName in the browser: the unmasked renderer of the page's WebGL context, read through
// the WEBGL_debug_renderer_info extension where the browser offers it.
#include "platform/render/sdl/RendererName.h"

#include <emscripten.h>

#include <array>

#include "platform/render/gl/Gl.h"

namespace bh {

namespace {
// Writes the name into `out` (at most `size` bytes with the ending zero); 0 when the browser
// gives none.
// The body is JavaScript, which the formatter would mangle.
// clang-format off
EM_JS(int, unmaskedRenderer, (char* out, int size), {
    const gl = typeof GL !== "undefined" && GL.currentContext ? GL.currentContext.GLctx : null;
    const info = gl ? gl.getExtension("WEBGL_debug_renderer_info") : null;
    const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : null;
    if (typeof name !== "string" || name === "") return 0;
    stringToUTF8(name, out, size);
    return 1;
});
// clang-format on
}  // namespace

std::string glRendererName() {
    std::array<char, 512> name{};
    if (unmaskedRenderer(name.data(), static_cast<int>(name.size()))) return name.data();
    const auto* masked = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return masked ? masked : "";
}

}  // namespace bh
