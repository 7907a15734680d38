// Reads PNG files back through libpng, a decoder of its own, so that the game's hand-written
// writer is checked by something other than its own idea of the format.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bhtest {

// Turns a PNG file into tightly packed RGB bytes so that a test can look at single pixels. readPng
// loads the whole file and passes it to decodePng, which walks the chunks, gathers the compressed
// image data, inflates it in one go and undoes the row filters from top to bottom. Both return
// false with a message in error on failure; the picture may be partly filled by then, so read it
// only after true.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top row first
    // Points at the three bytes of one pixel; x and y must lie inside the picture. In a picture 4
    // wide, pixel 1, 2 starts at byte (2 * 4 + 1) * 3 = 27.
    const uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

namespace detail {
// `image` was begun (from a file or from memory): checks what the game writes, then decodes.
inline bool finishRead(png_image& image, Picture& out, std::string& error) {
    // The game writes 8-bit RGB without alpha, a palette or a linear (16-bit) channel.
    if (image.format != PNG_FORMAT_RGB) {
        png_image_free(&image);
        return error = "not 8-bit RGB", false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        error = std::string("libpng: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (PNG_IMAGE_FAILED(image)) return error = std::string("libpng: ") + image.message, false;
    return true;
}
}  // namespace detail

// False (with `error`) for anything libpng refuses, or that is not an 8-bit RGB picture.
inline bool decodePng(const std::vector<uint8_t>& file, Picture& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return error = std::string("libpng: ") + image.message, false;
    return detail::finishRead(image, out, error);
}

inline bool readPng(const std::string& path, Picture& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return error = "cannot read " + path + ": libpng: " + image.message, false;
    return detail::finishRead(image, out, error);
}

}  // namespace bhtest
