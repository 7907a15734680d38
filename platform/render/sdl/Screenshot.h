// Screenshot: the finished frame in the back buffer, saved as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bh {

// Reads the `width` x `height` pixels of the bound framebuffer, top row first.
std::vector<uint8_t> readFrame(int width, int height);
bool saveScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace bh
