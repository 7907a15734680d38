// Screenshot: glReadPixels gives rows bottom first; PNG wants them top first.
#include "platform/render/sdl/Screenshot.h"

#include <cstring>

#include "platform/render/gl/Gl.h"
#include "platform/render/sdl/PngWriter.h"

namespace bh {

std::vector<uint8_t> readFrame(int width, int height) {
    // RGBA is the one read format every GL, WebGL 2 included, must offer.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from =
            rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        uint8_t* to = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < width; ++x, from += 4, to += 3) std::memcpy(to, from, 3);
    }
    return rgb;
}

bool saveScreenshot(const std::string& path, int width, int height, std::string& error) {
    return writePng(path, width, height, readFrame(width, height), error);
}

}  // namespace bh
