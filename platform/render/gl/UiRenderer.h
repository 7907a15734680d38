// UiRenderer: flat 2D drawing for the UI: filled and rounded shapes, soft shadows, icons and
// text, in reference-canvas units mapped onto the window.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/ui/Ui.h"

namespace bh {

class TextCache;

// What the window knows of the screen beyond its pixels: how many pixels make a point (a CSS
// pixel in the browser), the edges no control should reach into, in points, and whether it is
// a touch screen (fingers need bigger controls and eyes at arm's length bigger text).
struct ScreenFacts {
    float pixelsPerPoint = 1;
    float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    bool touch = false;
};

// How the 1280x720 reference canvas sits in a window: scaled uniformly and centred, so that
// the pointer maps back the same way. The layouts themselves fill the whole window (UiScreen).
struct CanvasPlacement {
    // On a touch screen a reference unit is at least this many points, whatever the fit: a
    // phone's 390-point height would otherwise make the interface a little over half size.
    static constexpr float kTouchPointsPerUnit = 0.62f;
    // On a touch screen a control's tappable box and a text are at least this big, in points.
    static constexpr float kTouchTapPoints = 48;
    static constexpr float kTouchTextPoints = 12;

    float scale = 1;
    Vec2 offset{0, 0};  // window pixels of the reference canvas's top-left corner
    int windowWidth = 1280, windowHeight = 720;
    UiScreen screen;  // in reference units
    float minTextPixels = 0;

    static CanvasPlacement fit(int windowWidth, int windowHeight, const ScreenFacts& facts = {});
    Vec2 toReference(Vec2 windowPixel) const { return (windowPixel - offset) / scale; }
    // The whole window in reference units (wider or taller than the canvas when the window is).
    Rect windowInReference() const;
};

// Names accepted after "icon:"; anything else is drawn as a rounded square.
bool isKnownIcon(std::string_view name);

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs a current GL context and SDL_ttf initialised. False with `error` on a shader fault
    // or a missing font.
    bool init(std::string& error);

    void begin(const CanvasPlacement& placement);
    void end();

    // A filled rectangle; `radius` rounds the corners (reference units). `bottom` colours the
    // lower edge for a vertical gradient (defaults to `color`).
    void fill(const Rect& r, Vec4 color, float radius = 0, float rotationDegrees = 0);
    void gradient(const Rect& r, Vec4 top, Vec4 bottom, float radius = 0);
    void circle(const Rect& r, Vec4 color);
    // An outline of `width` along the edge of a (rounded) rectangle.
    void outline(const Rect& r, Vec4 color, float width, float radius = 0);
    // A soft shadow of a rounded rectangle, `blur` wide.
    void shadow(const Rect& r, Vec4 color, float radius, float blur);
    void icon(const Rect& r, std::string_view name, Vec4 color, float rotationDegrees = 0);
    // Text inside `r`, centred vertically; align 0 left, 1 centre, 2 right. Too long a text is
    // made smaller down to a floor, then wrapped, then cut (fitText); it never leaves `r`.
    void text(const Rect& r, const std::string& s, float size, Vec4 color, int align = kAlignCentre,
              bool bold = false);
    // Width of a text in reference units at `size` (for laying out labels).
    float textWidth(const std::string& s, float size, bool bold = false);

    const CanvasPlacement& placement() const { return placement_; }
    int drawCalls() const { return drawCalls_; }
    // The smallest text drawn since begin(), in window pixels (huge when none was).
    int smallestText() const { return smallestText_; }

    // Which cells of kCell x kCell window pixels the drawing since begin() touched, row by row.
    static constexpr int kCell = 32;
    const std::vector<uint8_t>& coverage() const { return coverage_; }
    int coverageColumns() const { return cellsX_; }
    // Lays a layer drawn earlier (premultiplied colour, window-sized) over the bound framebuffer,
    // only where `coverage` says it holds something.
    void composite(GLuint texture, const std::vector<uint8_t>& coverage, int columns);

private:
    struct Vertex {
        float x, y;    // window pixels
        float lx, ly;  // position inside the shape, pixels from its centre, unrotated
        float hx, hy;  // half size in pixels
        float r, g, b, a;
        float r2, g2, b2, a2;
        float p0, p1, p2, p3;  // per pass: see the shaders
    };
    // The passes, each its own program so that no pixel pays for another's work.
    enum Pass { kShapes = 0, kText = 1, kIcons = 2, kFlat = 3, kComposite = 4 };
    // `half` overrides the shape's half size in pixels (circles use the inscribed square).
    void quad(Pass pass, const Rect& r, Vec4 top, Vec4 bottom, Vec4 params, float rotationDegrees,
              GLuint texture, Vec2 half = Vec2(-1));
    void quadPixels(float x, float y, float w, float h, Vec4 color, GLuint texture);
    void flush();

    void cover(float x0, float y0, float x1, float y1);

    GlProgram programs_[5];
    GLint uScreen_[5] = {-1, -1, -1, -1, -1};
    GLint uTex_ = -1, uCompositeTex_ = -1;
    std::vector<uint8_t> coverage_;
    int cellsX_ = 0, cellsY_ = 0;
    Pass batchPass_ = kShapes;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    std::vector<Vertex> vertices_;
    GLuint batchTexture_ = 0;
    CanvasPlacement placement_;
    std::unique_ptr<TextCache> text_;
    int drawCalls_ = 0;
    int smallestText_ = 1 << 20;
    // Texts as fitted into their boxes, by text, size, least size, box and weight.
    using FitKey = std::tuple<std::string, int, int, int, int, bool>;
    struct Fitted {
        std::string text;  // its lines, newline-separated
        int pixels = 0;
        long lastUsed = 0;
    };
    static constexpr long kFitKeepFrames = 300;
    std::map<FitKey, Fitted> fits_;
    long frames_ = 0;
};

}  // namespace bh
