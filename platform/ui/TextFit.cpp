// TextFit: shrink to the floor, then wrap, then cut.
#include "platform/ui/TextFit.h"

#include <algorithm>
#include <cmath>

namespace bh {

namespace {
// A label a little too long for its button reads better a little smaller on one line than
// broken in two; past this share of its size it is better broken than squinted at.
constexpr float kFloorShare = 0.7f;
// Sizes the fonts are opened at.
constexpr int kLeastPixels = 4, kMostPixels = 400;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    while (true) {
        size_t end = text.find('\n');
        out.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return out;
        text.remove_prefix(end + 1);
    }
}

bool isSpace(char c) {
    return c == ' ';
}

// Lines set at one size, and whether each of them is within the width.
struct Setting {
    std::vector<std::string> lines;
    int width = 0;
    bool tooWide = false;
};

class Setter {
public:
    Setter(TextMetrics& metrics, const FitRequest& request) : m_(metrics), r_(request) {}

    int width(std::string_view line, int px) { return line.empty() ? 0 : m_.lineWidth(line, px, r_.bold); }
    int skip(int px) { return m_.lineSkip(px, r_.bold); }

    Setting asWritten(const std::vector<std::string_view>& paras, int px) {
        Setting s;
        for (std::string_view p : paras) add(s, p, px);
        return s;
    }

    // Greedy: each line takes as many words as fit; a word wider than the box is a line alone.
    // Spaces inside a line stay as written (double spaces set parts apart); those at a break go.
    Setting wrapped(const std::vector<std::string_view>& paras, int px) {
        Setting s;
        for (std::string_view p : paras) {
            while (!p.empty() && isSpace(p.back())) p.remove_suffix(1);
            size_t start = 0;
            while (start < p.size() && isSpace(p[start])) ++start;
            if (start == p.size()) {
                add(s, "", px);
                continue;
            }
            while (start < p.size()) {
                size_t end = wordEnd(p, start), fitted = end;
                while (end < p.size()) {
                    size_t next = wordEnd(p, nextWord(p, end));
                    if (width(p.substr(start, next - start), px) > r_.boxWidth) break;
                    fitted = end = next;
                }
                add(s, p.substr(start, fitted - start), px);
                start = nextWord(p, fitted);
            }
        }
        return s;
    }

    bool fits(const Setting& s, int px) {
        return !s.tooWide && static_cast<int>(s.lines.size()) * skip(px) <= r_.boxHeight;
    }

    // The longest start of `line` that fits the width with an ellipsis after it.
    std::string cut(std::string_view line, int px) {
        std::vector<size_t> ends{0};  // code point boundaries
        for (size_t i = 1; i <= line.size(); ++i)
            if (i == line.size() || (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ends.push_back(i);
        auto with = [&](size_t n) {
            std::string_view head = line.substr(0, n);
            while (!head.empty() && isSpace(head.back())) head.remove_suffix(1);
            return std::string(head) + std::string(kEllipsis);
        };
        size_t lo = 0, hi = ends.size() - 1;  // ends[lo] fits (or is nothing)
        while (hi > lo) {
            size_t mid = (lo + hi + 1) / 2;
            if (width(with(ends[mid]), px) <= r_.boxWidth)
                lo = mid;
            else
                hi = mid - 1;
        }
        std::string out = with(ends[lo]);
        return width(out, px) <= r_.boxWidth ? out : std::string();
    }

private:
    void add(Setting& s, std::string_view line, int px) {
        int w = width(line, px);
        s.lines.emplace_back(line);
        s.width = std::max(s.width, w);
        s.tooWide = s.tooWide || w > r_.boxWidth;
    }
    static size_t wordEnd(std::string_view p, size_t i) {
        while (i < p.size() && !isSpace(p[i])) ++i;
        return i;
    }
    static size_t nextWord(std::string_view p, size_t i) {
        while (i < p.size() && isSpace(p[i])) ++i;
        return i;
    }

    TextMetrics& m_;
    const FitRequest& r_;
};

// The largest size in [lo, hi] at which `set` fits, given that it fits at lo; sizes that fit
// are taken to run from small up to a limit, as they do for any font whose widths grow with
// its size.
template <class Set>
int largestFitting(Setter& setter, int lo, int hi, Set set) {
    while (hi > lo) {
        int mid = (lo + hi + 1) / 2;
        if (setter.fits(set(mid), mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}
}  // namespace

std::string FittedText::joined() const {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

FitRequest fitRequest(const Rect& box, float size, float scale, float leastPixels, bool bold) {
    FitRequest r;
    r.leastPixels = std::max(kLeastPixels, static_cast<int>(std::ceil(leastPixels)));
    r.pixels = std::max(r.leastPixels, static_cast<int>(std::lround(size * scale)));
    r.boxWidth = std::max(1, static_cast<int>(box.w * scale));
    r.boxHeight = std::max(1, static_cast<int>(box.h * scale));
    r.bold = bold;
    return r;
}

int floorPixels(int pixels, int leastPixels) {
    int f = static_cast<int>(std::ceil(static_cast<float>(pixels) * kFloorShare));
    return std::min(pixels, std::max(f, leastPixels));
}

FittedText fitText(TextMetrics& metrics, std::string_view text, const FitRequest& request) {
    const int least = std::clamp(request.leastPixels, kLeastPixels, kMostPixels);
    const int wanted = std::clamp(request.pixels, least, kMostPixels);
    FittedText out;
    out.pixels = wanted;
    if (text.empty()) return out;
    Setter setter(metrics, request);
    const std::vector<std::string_view> paras = paragraphs(text);
    auto finish = [&](Setting s, int px) {
        out.pixels = px;
        out.shrunk = px < wanted;
        out.wrapped = s.lines.size() > paras.size();
        out.width = s.width;
        out.height = static_cast<int>(s.lines.size()) * setter.skip(px);
        out.lines = std::move(s.lines);
        return out;
    };
    auto written = [&](int px) { return setter.asWritten(paras, px); };
    auto wrapped = [&](int px) { return setter.wrapped(paras, px); };

    if (Setting s = written(wanted); setter.fits(s, wanted)) return finish(s, wanted);
    const int floor = floorPixels(wanted, least);
    if (setter.fits(written(floor), floor)) {
        int px = largestFitting(setter, floor, wanted, written);
        return finish(written(px), px);
    }
    // Broken onto more lines it may stand bigger again than the floor it had to reach first.
    if (setter.fits(wrapped(floor), floor)) {
        int px = largestFitting(setter, floor, wanted, wrapped);
        return finish(wrapped(px), px);
    }

    // It cannot be shown whole. Smaller than the floor only as far as a box too low for one
    // line needs; then the lines that stand in the box, the last one, and any word wider than
    // the box, ending in an ellipsis.
    out.overflow = true;
    int px = floor;
    while (px > least && setter.skip(px) > request.boxHeight) --px;
    Setting s = wrapped(px);
    size_t room = static_cast<size_t>(std::max(1, request.boxHeight / std::max(1, setter.skip(px))));
    bool more = s.lines.size() > room;
    if (more) s.lines.resize(room);
    Setting cut;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const std::string& line = s.lines[i];
        bool last = i + 1 == s.lines.size();
        std::string shown =
            setter.width(line, px) > request.boxWidth || (last && more) ? setter.cut(line, px) : line;
        cut.lines.push_back(shown);
        cut.width = std::max(cut.width, setter.width(shown, px));
    }
    return finish(cut, px);
}

Rect textBox(const Rect& laid, int align) {
    if (align == kAlignCentre) return laid;
    float pad = std::min(8.0f, laid.w * 0.04f);
    return {laid.x + pad, laid.y, laid.w - 2 * pad, laid.h};
}

}  // namespace bh
