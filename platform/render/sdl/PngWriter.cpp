// PngWriter: signature, IHDR, one IDAT of filtered rows, IEND.
#include "platform/render/sdl/PngWriter.h"

#include <zlib.h>

#include <cstring>
#include <fstream>

namespace bh {

namespace {
// PNG stores its integers most significant byte first, so the bytes are shifted out by hand:
// 0x01020304 goes out as 01 02 03 04 on any machine.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the CRC covers type and data. That is why `start` is
// taken after the length has been written.
void chunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    // Four bytes only: the string's closing zero is no part of the chunk.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b. With a=10, b=20, c=10 the
// estimate is 20, so b is returned.
uint8_t paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}
}  // namespace

// Checks no sizes itself: `rgb` must hold width*height*3 bytes, as writePng makes sure before
// calling.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgb) {
    const size_t stride = static_cast<size_t>(width) * 3;
    // Every row is Paeth-filtered: game pictures have large smooth areas that it makes small.
    std::vector<uint8_t> raw;
    // One byte more per row, for the filter type.
    raw.reserve((stride + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgb.data() + static_cast<size_t>(y) * stride;
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        // Filter type 4 is Paeth; a decoder reads it before each row.
        raw.push_back(4);
        for (size_t i = 0; i < stride; ++i) {
            // Three bytes back is the same colour channel of the pixel to the left. Neighbours
            // outside the picture count as 0.
            int a = i >= 3 ? row[i - 3] : 0, b = up ? up[i] : 0, c = (up && i >= 3) ? up[i - 3] : 0;
            // The difference wraps modulo 256: 5 - 250 is stored as 11, and the decoder gets 5
            // back from 250 + 11.
            raw.push_back(static_cast<uint8_t>(row[i] - paeth(a, b, c)));
        }
    }
    // The buffer starts at the worst-case size; compress2 sets packedSize to the bytes used, and
    // the resize drops the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filter, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    // The signs are tested first, since a negative size cast to size_t would become huge.
    if (width <= 0 || height <= 0 ||
        rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "screenshot: no picture to write";
        return false;
    }
    std::vector<uint8_t> bytes = encodePng(width, height, rgb);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "screenshot: cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in the test below.
    out.close();
    if (!out) {
        error = "screenshot: writing " + path + " failed";
        return false;
    }
    return true;
}

}  // namespace bh
