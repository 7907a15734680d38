// TextFit: how a text is set into its box: at its own size when it fits, else smaller down to
// a floor size, then wrapped onto more lines, and cut with an ellipsis only when even that
// cannot hold it. The renderer draws what this gives and the layout test checks it, so the two
// can never disagree about a text that does not fit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"

namespace bh {

// What the fitting asks of a font, in pixels at a size of `pixels`.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Width of one line (no newline in it).
    virtual int lineWidth(std::string_view line, int pixels, bool bold) = 0;
    // From one line's top to the next one's; a block of n lines stands n of these high.
    virtual int lineSkip(int pixels, bool bold) = 0;
};

struct FitRequest {
    int boxWidth = 0, boxHeight = 0;  // pixels
    int pixels = 16;                  // the size the text asks for
    int leastPixels = 4;              // the screen's least legible size: nothing is drawn smaller
    bool bold = false;
};

struct FittedText {
    int pixels = 0;
    std::vector<std::string> lines;
    int width = 0, height = 0;  // of the set lines, pixels
    bool shrunk = false;        // drawn smaller than asked
    bool wrapped = false;       // broken onto more lines than it was written on
    // It could not be shown whole at the floor size or above: it was cut with an ellipsis, or
    // made smaller than the floor to stand in a box too low for it. A layout fault.
    bool overflow = false;
    // The lines as one text, newline-separated, as the renderer draws them.
    std::string joined() const;
};

// What a text of `size` reference units in `box` (reference units) asks of the fitting on a
// canvas drawn `scale` pixels a unit, where no text is smaller than `leastPixels`.
FitRequest fitRequest(const Rect& box, float size, float scale, float leastPixels, bool bold);

// A text's floor: how small it may be made before it wraps instead.
int floorPixels(int pixels, int leastPixels);
FittedText fitText(TextMetrics& metrics, std::string_view text, const FitRequest& request);

// The box a Text component's words are set in, given its element's layout: a left or right
// aligned text keeps a little margin from the edge it is aligned to.
Rect textBox(const Rect& laid, int align);

}  // namespace bh
