// TextCache: strings rendered by SDL2_ttf into GL textures, kept while they are in use.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/render/gl/Gl.h"
#include "platform/ui/TextAlign.h"
#include "platform/ui/TextFit.h"

struct _TTF_Font;

namespace bh {

struct TextImage {
    // The texture holds the text with this many transparent pixels around it.
    static constexpr int kPad = 1;
    GLuint texture = 0;
    int width = 0, height = 0;  // pixels of the text, without the frame
    int lineHeight = 0;
};

// Also the fonts' measure for fitting texts into their boxes, which needs no GL context.
class TextCache : public TextMetrics {
public:
    TextCache() = default;
    ~TextCache() override;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Finds the fonts; false with `error` naming what is missing.
    bool init(std::string& error);
    // White text with alpha, `pixels` high; wrapped at `wrapWidth` pixels when it is above 0,
    // its lines aligned by `align` (0 left, 1 centre, 2 right). The image lives until a few
    // hundred frames pass without it being asked for.
    const TextImage& get(const std::string& text, int pixels, bool bold, int wrapWidth,
                         int align = kAlignCentre);
    // Size without making a texture.
    void measure(const std::string& text, int pixels, bool bold, int& width, int& height);
    int lineHeight(int pixels, bool bold);
    int lineWidth(std::string_view line, int pixels, bool bold) override;
    int lineSkip(int pixels, bool bold) override { return lineHeight(pixels, bold); }
    // The rows a line's glyphs cover, pixels down from the top of its line: its accents' tops to
    // its descenders' bottoms (the layout test tells neighbours' real ink apart with it). False
    // for a line with no glyph that shows.
    bool inkRows(std::string_view line, int pixels, bool bold, int& top, int& bottom);
    // Call once a frame: frees images that went unused.
    void endFrame();

private:
    _TTF_Font* font(int pixels, bool bold);
    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        TextImage image;
        long lastUsed = 0;
    };
    std::map<Key, Entry> images_;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    std::string regularPath_, boldPath_;
    long frame_ = 0;
};

}  // namespace bh
