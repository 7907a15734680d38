// Reads the 8-bit RGB PNG files the game writes, for checking screenshots.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

// PNG stores its numbers with the highest byte first. Each byte is widened before the shift so
// that the top one does not land in a sign bit.
inline uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// False (with `error`) for anything but an 8-bit, RGB, non-interlaced PNG with valid chunks.
inline bool decodePng(const std::vector<uint8_t>& file, Picture& out, std::string& error) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || !std::equal(sig, sig + 8, file.begin())) return error = "not a PNG", false;
    std::vector<uint8_t> packed;
    bool header = false, end = false;
    // A chunk has 12 bytes around its data: length, type and CRC, four each.
    for (size_t p = 8; p + 12 <= file.size() && !end;) {
        uint32_t len = be32(&file[p]);
        if (p + 12 + len > file.size()) return error = "chunk runs past the end", false;
        std::string type(file.begin() + static_cast<long>(p) + 4, file.begin() + static_cast<long>(p) + 8);
        const uint8_t* data = &file[p + 8];
        // The CRC covers the type and the data but not the length, so it starts at p + 4 and runs
        // for len + 4 bytes.
        uLong crc = crc32(crc32(0L, Z_NULL, 0), &file[p + 4], len + 4);
        if (crc != be32(&file[p + 8 + len])) return error = "bad CRC in " + type, false;
        if (type == "IHDR") {
            out.width = static_cast<int>(be32(data));
            out.height = static_cast<int>(be32(data + 4));
            if (data[8] != 8 || data[9] != 2 || data[12] != 0) return error = "not 8-bit RGB", false;
            header = true;
        } else if (type == "IDAT") {
            // The image may be split over several IDAT chunks that form one zlib stream, so they
            // are joined before inflating.
            packed.insert(packed.end(), data, data + len);
        } else if (type == "IEND") {
            end = true;
        }
        p += 12 + len;
    }
    if (!header || !end) return error = "missing IHDR or IEND", false;
    const size_t stride = static_cast<size_t>(out.width) * 3;
    // Each row has one filter byte in front of its pixels: 13 bytes for a row 4 pixels wide.
    std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(out.height));
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK || rawSize != raw.size())
        return error = "bad image data", false;
    out.rgb.assign(stride * static_cast<size_t>(out.height), 0);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* in = &raw[static_cast<size_t>(y) * (stride + 1)];
        uint8_t* row = &out.rgb[static_cast<size_t>(y) * stride];
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            // The neighbours are bytes already decoded: left, above and above left, one pixel
            // being 3 bytes. Outside the picture they count as 0.
            int a = i >= 3 ? row[i - 3] : 0, b = up ? up[i] : 0, c = (up && i >= 3) ? up[i - 3] : 0;
            int pred = 0;
            switch (in[0]) {
                case 0:
                    pred = 0;
                    break;
                case 1:
                    pred = a;
                    break;
                case 2:
                    pred = b;
                    break;
                case 3:
                    pred = (a + b) / 2;
                    break;
                case 4: {
                    // Paeth filter: take the neighbour closest to a + b - c, with ties going to a,
                    // then b. For a = 10, b = 20, c = 15 the estimate is 15, so c is chosen.
                    int pp = a + b - c, pa = std::abs(pp - a), pb = std::abs(pp - b), pc = std::abs(pp - c);
                    pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default:
                    return error = "bad filter", false;
            }
            // The sum wraps at 256, as the format requires: 200 + 100 gives 44.
            row[i] = static_cast<uint8_t>(in[1 + i] + pred);
        }
    }
    return true;
}

inline bool readPng(const std::string& path, Picture& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read " + path, false;
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodePng(file, out, error);
}

}  // namespace bhtest
