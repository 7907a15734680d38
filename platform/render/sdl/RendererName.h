// RendererName: which GL implementation draws, as exactly as the platform tells it.
#pragma once

#include <string>

namespace bh {

// GL_RENDERER of the current context on the desktop. A browser masks that string ("WebKit
// WebGL"), so there it is the unmasked name the page may read (which tells a software
// rasteriser, SwiftShader, from a graphics card), or the masked one where the browser gives
// none. Needs a current context.
std::string glRendererName();

}  // namespace bh
