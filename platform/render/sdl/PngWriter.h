// PngWriter: screenshots as PNG files (zlib compresses the pixels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bh {

// `rgb` holds width*height*3 bytes, top row first. False with `error` when the file cannot be
// written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

// The PNG file as bytes (for tests and for writing).
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace bh
