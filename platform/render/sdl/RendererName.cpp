// RendererName on the desktop: GL_RENDERER as it is.
#include "platform/render/sdl/RendererName.h"

#include "platform/render/gl/Gl.h"

namespace bh {

std::string glRendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace bh
