// Screenshot: glReadPixels gives rows bottom first; PNG wants them top first.
#include "platform/render/sdl/Screenshot.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/render/sdl/PngWriter.h"

namespace bh {

std::vector<uint8_t> readFrame(int width, int height) {
    std::vector<uint8_t> flipped(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    std::vector<uint8_t> rgb(flipped.size());
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(rgb.data() + static_cast<size_t>(y) * stride,
                    flipped.data() + static_cast<size_t>(height - 1 - y) * stride, stride);
    return rgb;
}

bool saveScreenshot(const std::string& path, int width, int height, std::string& error) {
    return writePng(path, width, height, readFrame(width, height), error);
}

}  // namespace bh
