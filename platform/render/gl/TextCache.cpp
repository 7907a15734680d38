// TextCache: SDL2_ttf rendering and texture lifetime.
#include "platform/render/gl/TextCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace bh {

namespace {
// A regular file only: opening a pipe under the font's name to test it would wait for ever.
bool exists(const std::string& path) {
    // The overload that takes an error_code reports failure through it instead of throwing, so a
    // missing or unreadable path simply counts as not there.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The UI font: DejaVu Sans from fonts-dejavu-core, or BOXHAUL_FONT_DIR for a system elsewhere.
std::string findFont(const char* file) {
    // Order decides: the first directory that holds the file wins, so the environment's directory
    // goes in first. If it lacks the file, the system directories are still tried. Each file is
    // looked up on its own, so regular and bold may come from different places.
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("BOXHAUL_FONT_DIR"); env && *env) dirs.emplace_back(env);
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    dirs.emplace_back("/usr/share/fonts/dejavu");
    dirs.emplace_back("/usr/local/share/fonts/truetype/dejavu");
    for (const std::string& d : dirs)
        if (exists(d + "/" + file)) return d + "/" + file;
    return "";
}

// Counted in calls to endFrame, not in seconds.
constexpr long kKeepFrames = 300;
}  // namespace

// Needs the GL context that made the textures to be current still, and SDL_ttf not yet shut down.
// A cache used only for measuring holds no images and so makes no GL call here.
TextCache::~TextCache() {
    for (auto& [key, e] : images_) glDeleteTextures(1, &e.image.texture);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

bool TextCache::init(std::string& error) {
    regularPath_ = findFont("DejaVuSans.ttf");
    boldPath_ = findFont("DejaVuSans-Bold.ttf");
    if (regularPath_.empty()) {
        error =
            "font DejaVuSans.ttf not found in /usr/share/fonts/truetype/dejavu (install fonts-dejavu-core)";
        return false;
    }
    // Only the regular face is required. Without a bold file, bold text is drawn and measured with
    // the regular one, so boldPath_ is never empty after a successful init.
    if (boldPath_.empty()) boldPath_ = regularPath_;
    return true;
}

TTF_Font* TextCache::font(int pixels, bool bold) {
    // Clamped before the key is made, so that sizes 1 and 4 share one open font instead of opening
    // the same one twice.
    pixels = std::clamp(pixels, 4, 400);
    auto key = std::make_pair(pixels, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixels);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A failed open is stored as null too, so a bad file is not opened again at every call.
    // Callers must therefore check the result.
    fonts_[key] = f;
    return f;
}

int TextCache::lineHeight(int pixels, bool bold) {
    TTF_Font* f = font(pixels, bold);
    // Without a font the pixel size stands in for the line height, so a layout still gets a height
    // to work with.
    return f ? TTF_FontLineSkip(f) : pixels;
}

int TextCache::lineWidth(std::string_view line, int pixels, bool bold) {
    TTF_Font* f = font(pixels, bold);
    int w = 0, h = 0;
    // A string_view need not end in a zero byte, which SDL_ttf relies on, hence the copy.
    if (f && !line.empty()) TTF_SizeUTF8(f, std::string(line).c_str(), &w, &h);
    return w;
}

bool TextCache::inkRows(std::string_view line, int pixels, bool bold, int& top, int& bottom) {
    TTF_Font* f = font(pixels, bold);
    if (!f) return false;
    // Both start beyond what a glyph could reach and the wrong way round, so they stay crossed
    // when no glyph shows and the check after the loop can tell.
    int highest = -(1 << 20), lowest = 1 << 20;
    for (size_t i = 0; i < line.size();) {
        // UTF-8 by hand: SDL_ttf measures whole strings only.
        auto lead = static_cast<unsigned char>(line[i]);
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // The mask keeps the payload bits of the lead byte. For the bytes C3 A9 extra is 1 and the
        // mask 0x1F, leaving 3; the next byte adds 0x29, and (3 << 6) | 0x29 gives 0xE9, "é".
        Uint32 cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + static_cast<size_t>(k) < line.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(line[i + static_cast<size_t>(k)]) & 0x3F);
        i += static_cast<size_t>(extra) + 1;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        // A glyph without height, such as a space, has no ink and must not widen the range.
        if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0 || maxy <= miny) continue;
        highest = std::max(highest, maxy);
        lowest = std::min(lowest, miny);
    }
    if (highest < lowest) return false;
    // Glyph metrics count upwards from the baseline, rows count downwards from the line's top.
    // With an ascent of 20, a highest of 15 and a lowest of -4, top is 5 and bottom 24.
    top = TTF_FontAscent(f) - highest;
    bottom = TTF_FontAscent(f) - lowest;
    return true;
}

void TextCache::measure(const std::string& text, int pixels, bool bold, int& width, int& height) {
    width = height = 0;
    TTF_Font* f = font(pixels, bold);
    if (!f) return;
    // Lines are measured one by one; TTF_SizeUTF8 would count a newline as a glyph.
    size_t start = 0;
    int lines = 0;
    // The test is <= so that a trailing newline still counts its empty last line: "a\n" gives two
    // lines, and an empty text gives one.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int w = 0, h = 0;
        if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
        width = std::max(width, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    height = lines * TTF_FontLineSkip(f);
}

const TextImage& TextCache::get(const std::string& text, int pixels, bool bold, int wrapWidth, int align) {
    bool multiline = wrapWidth > 0 || text.find('\n') != std::string::npos;
    // Alignment has no effect on a single line, so it is left out of the key there and all three
    // alignments share one texture.
    Key key{text, pixels, bold, wrapWidth, multiline ? align : kAlignLeft};
    auto it = images_.find(key);
    if (it != images_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    // The entry exists before anything is rendered, so each early return below leaves an image
    // with texture 0, which is then found again instead of being retried. Map nodes do not move,
    // so the returned reference holds until endFrame drops the entry.
    Entry& e = images_[key];
    e.lastUsed = frame_;
    TTF_Font* f = font(pixels, bold);
    if (!f || text.empty()) return e.image;
    SDL_Color white{255, 255, 255, 255};
    if (multiline)
        TTF_SetFontWrappedAlign(f, align == kAlignLeft    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == kAlignRight ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
    // A wrap width of 0 makes SDL_ttf break at newlines only.
    SDL_Surface* s = multiline ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white,
                                                                static_cast<Uint32>(std::max(wrapWidth, 0)))
                               : TTF_RenderUTF8_Blended(f, text.c_str(), white);
    if (!s) return e.image;
    // On a little-endian machine this format lies in memory as R, G, B, A, the order the GL_RGBA
    // upload reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return e.image;
    // The image sits inside a one-pixel transparent frame: a quad edge that samples past the
    // glyphs then blends into nothing, instead of smearing a glyph's last column (a "D" or an
    // "o" would grow a dot to its right). Every GL, WebGL 2 included, can clamp to that edge.
    const int pad = TextImage::kPad;
    const int tw = rgba->w + 2 * pad, th = rgba->h + 2 * pad;
    std::vector<uint32_t> framed(static_cast<size_t>(tw) * static_cast<size_t>(th), 0);
    // Copied row by row, since a surface's pitch may exceed its width. For a 10x5 text the texture
    // is 12x7 and the first row lands at index 13, one down and one in.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&framed[static_cast<size_t>(y + pad) * static_cast<size_t>(tw) + pad],
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
    glGenTextures(1, &e.image.texture);
    glBindTexture(GL_TEXTURE_2D, e.image.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, framed.data());
    // There is only one level, and GL's default minifying filter expects mipmaps, so the texture
    // would be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.image.width = rgba->w;
    e.image.height = rgba->h;
    e.image.lineHeight = TTF_FontLineSkip(f);
    SDL_FreeSurface(rgba);
    return e.image;
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = images_.begin(); it != images_.end();) {
        // An image last asked for in frame 0 goes when the counter reaches 301. Deleting texture
        // 0, as empty or failed entries hold, is ignored by GL.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.image.texture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace bh
