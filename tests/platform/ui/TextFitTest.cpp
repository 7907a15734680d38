// Setting a text into its box: shrink to the floor, then wrap, then cut; over a font whose
// every character is half its size wide, so each expectation can be worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/ui/TextFit.h"

using namespace bh;

namespace {

class HalfWidthFont : public TextMetrics {
public:
    int lineWidth(std::string_view line, int pixels, bool) override {
        int chars = 0;
        for (char c : line) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return chars * pixels / 2;
    }
    int lineSkip(int pixels, bool) override { return pixels + pixels / 5; }
};

struct FitCase {
    const char* name;
    std::string text;
    int boxW, boxH, pixels, least;
    int wantPixels;
    std::vector<std::string> wantLines;
    bool shrunk, wrapped, overflow;
};

// Sizes 20 and the floor 14 (0.7 of it): 10 and 7 pixels a character, lines 24 and 16 high.
const std::vector<FitCase> kCases = {
    {"fits as written", "PLAY", 100, 30, 20, 4, 20, {"PLAY"}, false, false, false},
    {"empty", "", 100, 30, 20, 4, 20, {}, false, false, false},
    {"written lines kept", "ONE\nTWO", 100, 60, 20, 4, 20, {"ONE", "TWO"}, false, false, false},
    // 7 characters in 60: 60 / 3.5 = 17.
    {"shrinks on one line", "OPTIONS", 60, 30, 20, 4, 17, {"OPTIONS"}, true, false, false},
    // 17 characters do not fit 100 even at the floor (119); broken in two they stand at full
    // size in a box two lines high...
    {"past the floor it wraps, at full size where two lines fit",
     "BRAKE AND REVERSE",
     100,
     60,
     20,
     4,
     20,
     {"BRAKE AND", "REVERSE"},
     false,
     true,
     false},
    // ... and in a lower one as big as two lines of 20 high allow: 17 + 3.
    {"wrapped lines as big as the height allows",
     "BRAKE AND REVERSE",
     100,
     40,
     20,
     4,
     17,
     {"BRAKE AND", "REVERSE"},
     true,
     true,
     false},
    {"double spaces inside a line stay",
     "GO  -  NOW AND THEN",
     100,
     60,
     20,
     4,
     20,
     {"GO  -  NOW", "AND THEN"},
     false,
     true,
     false},
    // A word wider than the box at the floor: 13 characters and the ellipsis make 98 of 100.
    {"one very long word is cut",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
     100,
     30,
     20,
     4,
     14,
     {"ABCDEFGHIJKLM\u2026"},
     true,
     false,
     true},
    {"a long word cut between whole characters",
     "ГРУЗОВИКИГРУЗОВИКИ",
     100,
     30,
     20,
     4,
     14,
     {"ГРУЗОВИКИГРУЗ\u2026"},
     true,
     false,
     true},
    // Eight characters a line at the floor: four lines, of which two stand in 40.
    {"lines past the box's height are cut",
     "one two three four five six",
     60,
     40,
     20,
     4,
     14,
     {"one two", "three\u2026"},
     true,
     true,
     true},
    // Not a line of the floor size stands in 10: smaller, as far as one line needs.
    {"a box lower than a line", "OK", 100, 10, 20, 4, 9, {"OK"}, true, false, true},
    // The screen's least size is a floor of its own: at 18 it cannot shrink to 17, and 9
    // pixels a character leave room for five and the ellipsis.
    {"never below the screen's least size",
     "OPTIONS",
     60,
     30,
     20,
     18,
     18,
     {"OPTIO\u2026"},
     true,
     false,
     true},
};

class TextFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitTest, SetsTheTextAsTheRulesSay) {
    const FitCase& c = GetParam();
    HalfWidthFont font;
    FittedText fit = fitText(font, c.text, {c.boxW, c.boxH, c.pixels, c.least, false});
    EXPECT_EQ(fit.pixels, c.wantPixels);
    EXPECT_EQ(fit.lines, c.wantLines);
    EXPECT_EQ(fit.shrunk, c.shrunk);
    EXPECT_EQ(fit.wrapped, c.wrapped);
    EXPECT_EQ(fit.overflow, c.overflow);
    // Whatever happens, what is drawn stays inside the box, and its size is what was measured.
    EXPECT_LE(fit.width, c.boxW);
    int widest = 0;
    for (const std::string& line : fit.lines)
        widest = std::max(widest, font.lineWidth(line, fit.pixels, false));
    EXPECT_EQ(fit.width, widest);
    EXPECT_EQ(fit.height, static_cast<int>(fit.lines.size()) * font.lineSkip(fit.pixels, false));
    if (fit.pixels > c.least) {
        EXPECT_LE(fit.height, c.boxH);
    }
}

std::string caseName(const ::testing::TestParamInfo<FitCase>& param) {
    std::string n;
    for (char ch : std::string(param.param.name))
        n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFitTest, ::testing::ValuesIn(kCases), caseName);

TEST(TextBox, AlignedTextKeepsOffTheEdgeItIsAlignedTo) {
    Rect laid{100, 50, 200, 40};
    for (int align : {kAlignLeft, kAlignRight}) {
        Rect box = textBox(laid, align);
        EXPECT_FLOAT_EQ(box.x, 108);
        EXPECT_FLOAT_EQ(box.w, 184);
        EXPECT_FLOAT_EQ(box.h, 40);
    }
    EXPECT_FLOAT_EQ(textBox(laid, kAlignCentre).w, 200);
}

}  // namespace
