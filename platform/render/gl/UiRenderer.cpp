// UiRenderer: batched quads with shapes worked out per pixel, and cached text textures.
#include "platform/render/gl/UiRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/render/gl/ShaderSources.h"
#include "platform/render/gl/TextCache.h"

namespace bh {

namespace {
// Icon names and their numbers in the UI shader.
constexpr std::array<std::pair<std::string_view, int>, 36> kIcons{{
    {"tick", 1},       {"cross", 2},        {"arrow-left", 3},    {"arrow-right", 4}, {"arrow-up", 5},
    {"arrow-down", 6}, {"chevron-left", 7}, {"chevron-right", 8}, {"pause", 9},       {"play", 10},
    {"restart", 11},   {"home", 12},        {"pedal", 13},        {"brake", 14},      {"wheel", 15},
    {"coin", 16},      {"lock", 17},        {"star", 18},         {"sound", 19},      {"mute", 20},
    {"gear", 21},      {"truck", 22},       {"clock", 23},        {"menu", 24},       {"flag", 25},
    {"plus", 26},      {"minus", 27},       {"tilt", 28},         {"arrows", 29},     {"trophy", 30},
    {"back", 3},       {"next", 8},         {"prev", 7},          {"settings", 21},   {"close", 2},
    {"gas", 13},
}};

int iconNumber(std::string_view name) {
    // A plain search through the table. Several names may share a number, as "gas" and "pedal" do;
    // 0 is given to no icon and so means unknown.
    for (const auto& [n, id] : kIcons)
        if (n == name) return id;
    return 0;
}
}  // namespace

bool isKnownIcon(std::string_view name) {
    return iconNumber(name) != 0;
}

CanvasPlacement CanvasPlacement::fit(int windowWidth, int windowHeight, const ScreenFacts& facts) {
    CanvasPlacement p;
    // At least one pixel each way, so that a window of size zero cannot give a scale of 0, by
    // which much of the code divides.
    p.windowWidth = std::max(windowWidth, 1);
    p.windowHeight = std::max(windowHeight, 1);
    p.scale = std::min(static_cast<float>(p.windowWidth) / kReferenceWidth,
                       static_cast<float>(p.windowHeight) / kReferenceHeight);
    const float ppp = std::max(facts.pixelsPerPoint, 0.1f);
    // The floor can exceed the fit, and then the canvas is larger than the window. A 2532x1170
    // touch screen at 3 pixels a point fits at 1.625 but gets 0.62 * 3 = 1.86.
    if (facts.touch) p.scale = std::max(p.scale, kTouchPointsPerUnit * ppp);
    // Centres the canvas. The offset is positive where the window has room to spare and negative
    // where the canvas overhangs: a 1920x1200 window has scale 1.5 and offset (0, 60), while the
    // 2532x1170 touch screen has a vertical offset of about -85.
    p.offset = {(static_cast<float>(p.windowWidth) - kReferenceWidth * p.scale) * 0.5f,
                (static_cast<float>(p.windowHeight) - kReferenceHeight * p.scale) * 0.5f};
    Rect window = p.windowInReference();
    // Converts points to reference units by way of pixels. At 3 pixels a point and scale 1.86 a
    // point is about 1.61 units, so a 48-point tap box becomes about 77 units.
    const float unitsPerPoint = ppp / p.scale;
    float left = std::max(facts.insetLeft, 0.0f) * unitsPerPoint,
          top = std::max(facts.insetTop, 0.0f) * unitsPerPoint;
    float right = std::max(facts.insetRight, 0.0f) * unitsPerPoint;
    float bottom = std::max(facts.insetBottom, 0.0f) * unitsPerPoint;
    // Insets that would leave no room are taken as wrong and left out.
    if (left + right > window.w * 0.5f) left = right = 0;
    // Each axis is judged alone, so dropping the top and bottom insets leaves the left and right
    // ones in force.
    if (top + bottom > window.h * 0.5f) top = bottom = 0;
    p.screen.window = window;
    p.screen.safe = {window.x + left, window.y + top, window.w - left - right, window.h - top - bottom};
    if (facts.touch) {
        p.screen.minTap = kTouchTapPoints * unitsPerPoint;
        p.screen.minText = kTouchTextPoints * unitsPerPoint;
        // The same least text size as minText but in window pixels, which is the unit text() fits
        // in.
        p.minTextPixels = kTouchTextPoints * ppp;
    }
    return p;
}

Rect CanvasPlacement::windowInReference() const {
    // The inverse of the canvas placement, applied to the window's corners. With scale 1.5 and
    // offset (0, 60) the window starts at y = -40 and is 800 units high.
    return {-offset.x / scale, -offset.y / scale, static_cast<float>(windowWidth) / scale,
            static_cast<float>(windowHeight) / scale};
}

// Defined here rather than in the header because TextCache is only declared there, and the
// unique_ptr needs the whole type to destroy it.
UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    // The names are 0 until init has made them, so a renderer whose init failed part way is
    // handled too. The text cache frees its textures after this body, so the GL context must stay
    // current throughout.
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (white_) glDeleteTextures(1, &white_);
}

bool UiRenderer::init(std::string& error) {
    if (!programs_[kShapes].build("ui shapes", shaders::kUiVertex, shaders::kUiShapeFragment, error))
        return false;
    if (!programs_[kText].build("ui text", shaders::kUiVertex, shaders::kUiTextFragment, error)) return false;
    if (!programs_[kIcons].build("ui icons", shaders::kUiVertex, shaders::kUiIconFragment, error))
        return false;
    if (!programs_[kFlat].build("ui flat", shaders::kUiVertex, shaders::kUiFlatFragment, error)) return false;
    if (!programs_[kComposite].build("ui layer", shaders::kUiVertex, shaders::kUiCompositeFragment, error))
        return false;
    text_ = std::make_unique<TextCache>();
    if (!text_->init(error)) return false;
    // The programs sit at the indices of the Pass enum, and uScreen_ runs parallel to them. A new
    // pass needs its place in the enum, both arrays and the loops over them.
    for (int i = 0; i < 5; ++i) uScreen_[i] = programs_[i].uniform("uScreen");
    uTex_ = programs_[kText].uniform("uTex");
    uCompositeTex_ = programs_[kComposite].uniform("uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The buffer must be bound before the attribute pointers are set, since each pointer call
    // records the buffer bound at that moment in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A vertex is 18 floats, 72 bytes. The attributes are bound by number, 0 to 5, so a change to
    // Vertex has to be matched in these calls and in the vertex shader's inputs.
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, hx)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, r)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, r2)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, p0)));
    glBindVertexArray(0);
    // Untextured batches bind a 1x1 white texture so the sampler always has something.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const unsigned char px[4] = {255, 255, 255, 255};
    // No filter is set: a 1x1 image is its own full mipmap chain, so GL's default filter finds the
    // texture complete.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Room for 512 quads of six vertices before the vector has to grow.
    vertices_.reserve(6 * 512);
    return true;
}

void UiRenderer::begin(const CanvasPlacement& placement) {
    placement_ = placement;
    vertices_.clear();
    batchTexture_ = white_;
    drawCalls_ = 0;
    // Higher than a real text size, so that the first text drawn replaces it through std::min.
    smallestText_ = 1 << 20;
    glViewport(0, 0, placement.windowWidth, placement.windowHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour is weighted by its alpha while alpha itself is added unweighted. Drawn onto a cleared
    // transparent layer, half-transparent white leaves 0.5 in both colour and alpha, which is the
    // premultiplied form composite() expects; weighting alpha as well would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Vec2 screen(static_cast<float>(placement.windowWidth), static_cast<float>(placement.windowHeight));
    for (int i = 0; i < 5; ++i) {
        // A uniform belongs to one program and is set on the one in use, so the window size has to
        // be given to each in turn.
        programs_[i].use();
        setUniform(uScreen_[i], screen);
    }
    programs_[kText].use();
    setUniform(uTex_, 0);
    programs_[kComposite].use();
    setUniform(uCompositeTex_, 0);
    // Rounded up so that a partial cell at the edge counts: 720 pixels make (720 + 31) / 32 = 23
    // rows, the last one half used.
    cellsX_ = (placement.windowWidth + kCell - 1) / kCell;
    cellsY_ = (placement.windowHeight + kCell - 1) / kCell;
    coverage_.assign(static_cast<size_t>(cellsX_) * static_cast<size_t>(cellsY_), 0);
    batchPass_ = kShapes;
    glActiveTexture(GL_TEXTURE0);
}

void UiRenderer::end() {
    // The last batch is still waiting in vertices_ and has to be drawn before blending is switched
    // off below.
    flush();
    text_->endFrame();
    // Fitting a text is many measurements; a text kept on screen is fitted once.
    if (++frames_ % kFitKeepFrames == 0)
        std::erase_if(fits_, [&](const auto& f) { return frames_ - f.second.lastUsed > kFitKeepFrames; });
    glDisable(GL_BLEND);
}

void UiRenderer::flush() {
    // Callers may flush whenever they like: an empty batch costs nothing and is not counted as a
    // draw call.
    if (vertices_.empty()) return;
    programs_[batchPass_].use();
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The whole buffer is specified anew each time, so a draw already queued keeps the data it was
    // given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

void UiRenderer::quad(Pass pass, const Rect& r, Vec4 top, Vec4 bottom, Vec4 params, float rotationDegrees,
                      GLuint texture, Vec2 half) {
    // An invisible or empty quad leaves before the batch check, so it neither splits a batch nor
    // marks coverage.
    if (r.w <= 0 || r.h <= 0 || (top.a <= 0 && bottom.a <= 0)) return;
    if (texture != batchTexture_ || pass != batchPass_) {
        // The waiting vertices belong to the old program and texture, so they must be drawn before
        // either is changed. Only neighbouring quads are joined, which keeps the drawing order
        // that blending depends on.
        flush();
        batchTexture_ = texture;
        batchPass_ = pass;
    }
    const float s = placement_.scale;
    float cx = placement_.offset.x + (r.x + r.w * 0.5f) * s,
          cy = placement_.offset.y + (r.y + r.h * 0.5f) * s;
    float hx = r.w * 0.5f * s, hy = r.h * 0.5f * s;
    // One pixel of margin so anti-aliased edges are not cut off by the quad.
    float margin = pass == kFlat || pass == kComposite ? 0.0f : 1.0f;
    // The margin enlarges only the quad; hx and hy passed on to the shader remain the shape's own
    // half size.
    float mx = hx + margin, my = hy + margin;
    // Replaced after mx and my are worked out, so the quad still spans the whole rectangle while
    // the shape inside it is smaller.
    if (half.x > 0) hx = half.x, hy = half.y;
    float c = 1, sn = 0;
    if (rotationDegrees != 0) {
        float a = glm::radians(rotationDegrees);
        c = std::cos(a);
        sn = std::sin(a);
    }
    auto vert = [&](float lx, float ly) {
        Vertex v{};
        // The corner is turned about the quad's centre. As y runs downwards, a positive angle
        // turns clockwise on screen. lx and ly stay unrotated, so the shape can be worked out in
        // its own upright frame.
        v.x = cx + lx * c - ly * sn;
        v.y = cy + lx * sn + ly * c;
        v.lx = lx;
        v.ly = ly;
        v.hx = hx;
        v.hy = hy;
        v.r = top.r, v.g = top.g, v.b = top.b, v.a = top.a;
        v.r2 = bottom.r, v.g2 = bottom.g, v.b2 = bottom.b, v.a2 = bottom.a;
        v.p0 = params.x, v.p1 = params.y, v.p2 = params.z, v.p3 = params.w;
        return v;
    };
    Vertex a = vert(-mx, -my), b = vert(mx, -my), cc = vert(mx, my), d = vert(-mx, my);
    vertices_.insert(vertices_.end(), {a, b, cc, a, cc, d});
    // A rotated quad marks the upright box around its four corners, which may include cells it
    // does not touch but misses none. Compositing is left out, as coverage is for what was drawn
    // directly.
    if (pass != kComposite)
        cover(std::min({a.x, b.x, cc.x, d.x}), std::min({a.y, b.y, cc.y, d.y}),
              std::max({a.x, b.x, cc.x, d.x}), std::max({a.y, b.y, cc.y, d.y}));
}

void UiRenderer::cover(float x0, float y0, float x1, float y1) {
    // Both ends are inclusive: 30 to 70 pixels marks cells 0 to 2. Clamping keeps the indices
    // inside the grid, and a box wholly past the right or bottom edge gives an empty range.
    int cx0 = std::max(0, static_cast<int>(x0) / kCell), cy0 = std::max(0, static_cast<int>(y0) / kCell);
    int cx1 = std::min(cellsX_ - 1, static_cast<int>(x1) / kCell),
        cy1 = std::min(cellsY_ - 1, static_cast<int>(y1) / kCell);
    for (int y = cy0; y <= cy1; ++y)
        for (int x = cx0; x <= cx1; ++x) coverage_[static_cast<size_t>(y * cellsX_ + x)] = 1;
}

void UiRenderer::composite(GLuint texture, const std::vector<uint8_t>& coverage, int columns) {
    // Guards the division that gives the number of rows. The column count must be the one the
    // coverage was recorded with, and the layer must have this window's size, since cells are
    // turned straight into window pixels.
    if (columns <= 0) return;
    // What was queued before must go out under the ordinary blending, ahead of the switch to
    // premultiplied colour.
    flush();
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the layer holds premultiplied colour
    const float s = placement_.scale;
    const float w = static_cast<float>(placement_.windowWidth),
                h = static_cast<float>(placement_.windowHeight);
    int rows = static_cast<int>(coverage.size()) / columns;
    // Runs of covered cells along each row become one quad.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns;) {
            if (!coverage[static_cast<size_t>(y * columns + x)]) {
                ++x;
                continue;
            }
            // The inner loop leaves x just past the run, so it is an exclusive end: cells 2 to 4
            // give x0 = 2 and x = 5, pixels 64 to 160.
            int x0 = x;
            while (x < columns && coverage[static_cast<size_t>(y * columns + x)]) ++x;
            float px0 = static_cast<float>(x0 * kCell), py0 = static_cast<float>(y * kCell);
            // The last cell can hang over the window's edge; in a 720-pixel window row 22 runs
            // from 704 and is cut at 720 rather than 736.
            float px1 = std::min(w, static_cast<float>(x * kCell)),
                  py1 = std::min(h, static_cast<float>((y + 1) * kCell));
            // Back to reference units, because quad() will apply the scale and offset again.
            Rect r{(px0 - placement_.offset.x) / s, (py0 - placement_.offset.y) / s, (px1 - px0) / s,
                   (py1 - py0) / s};
            // Texture coordinates: the cell's centre plus the position inside it; rows flip,
            // since the layer's first row is the window's bottom.
            float cu = (px0 + px1) * 0.5f / w, cv = 1.0f - (py0 + py1) * 0.5f / h;
            // The parameters are the centre's texture coordinates and the step for one pixel. In a
            // 1280x720 window the run from 64 to 160 in row 0 has its centre at u = 112 / 1280 =
            // 0.0875 and v = 1 - 16 / 720, about 0.978. This pass has no margin, as overlapping
            // neighbours would blend the layer twice along their seams.
            quad(kComposite, r, Vec4(1), Vec4(1), Vec4(cu, cv, 1.0f / w, -1.0f / h), 0, texture);
        }
    // The quads have to be drawn while the premultiplied blending is still set.
    flush();
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Shape parameters in pixels: corner radius, inset, outline width, edge softness.
void UiRenderer::fill(const Rect& r, Vec4 color, float radius, float rotationDegrees) {
    float s = placement_.scale;
    // A corner of less than half a pixel would not show, so such a rectangle takes the cheaper
    // flat pass. A rotated one does not, since its slanted edges need the smoothing and margin of
    // the shape pass.
    Pass pass = radius * s < 0.5f && rotationDegrees == 0 ? kFlat : kShapes;
    quad(pass, r, color, color, Vec4(radius * s, 0, 0, 0.5f), rotationDegrees, white_);
}

void UiRenderer::gradient(const Rect& r, Vec4 top, Vec4 bottom, float radius) {
    // A square-cornered gradient is plain colour interpolated across the quad's corners.
    if (radius * placement_.scale < 0.5f) {
        size_t first = vertices_.size();
        quad(kFlat, r, top, top, Vec4(0), 0, white_);
        if (vertices_.size() == first + 6)
            for (size_t i = first; i < first + 6; ++i)
                if (vertices_[i].ly > 0)
                    vertices_[i].r = bottom.r, vertices_[i].g = bottom.g, vertices_[i].b = bottom.b,
                    vertices_[i].a = bottom.a;
        return;
    }
    quad(kShapes, r, top, bottom, Vec4(radius * placement_.scale, 0, 0, 0.5f), 0, white_);
}

void UiRenderer::circle(const Rect& r, Vec4 color) {
    // The radius equals the half size, which turns the rounded square into a circle. A 100x40
    // rectangle at scale 1.5 gives h = 30, a circle 60 pixels wide in its middle.
    float h = std::min(r.w, r.h) * 0.5f * placement_.scale;
    quad(kShapes, r, color, color, Vec4(h, 0, 0, 0.5f), 0, white_, Vec2(h, h));
}

void UiRenderer::outline(const Rect& r, Vec4 color, float width, float radius) {
    float s = placement_.scale;
    // The line is at least one pixel wide, so that a 1-unit outline at scale 0.5 does not fade
    // away.
    quad(kShapes, r, color, color, Vec4(radius * s, 0, std::max(width * s, 1.0f), 0.5f), 0, white_);
}

void UiRenderer::shadow(const Rect& r, Vec4 color, float radius, float blur) {
    float s = placement_.scale;
    // A 100x40 box with a blur of 8 is drawn as a 116x56 quad, leaving room for the soft edge
    // outside the box.
    Rect grown{r.x - blur, r.y - blur, r.w + 2 * blur, r.h + 2 * blur};
    // The shape is the original rectangle (inset by the blur from the grown quad), its edge
    // spread over the blur on both sides.
    quad(kShapes, grown, color, color, Vec4(radius * s, blur * s, 0, std::max(blur * s, 0.5f)), 0, white_);
}

void UiRenderer::icon(const Rect& r, std::string_view name, Vec4 color, float rotationDegrees) {
    // Icons are square: the largest square centred in the rectangle.
    float side = std::min(r.w, r.h);
    Rect sq{r.x + (r.w - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side};
    // The icon's number travels in the last parameter, so icons of different names can share one
    // batch. An unknown name sends 0.
    quad(kIcons, sq, color, color, Vec4(0, 0, 0, static_cast<float>(iconNumber(name))), rotationDegrees,
         white_);
}

float UiRenderer::textWidth(const std::string& s, float size, bool bold) {
    // Rounded to whole pixels as fonts are opened by whole sizes, and kept at 1 or more. The width
    // is therefore that of the rounded size, and text() may still draw narrower if it has to
    // shrink the text.
    int px = std::max(1, static_cast<int>(std::lround(size * placement_.scale)));
    int w = 0, h = 0;
    text_->measure(s, px, bold, w, h);
    return static_cast<float>(w) / placement_.scale;
}

void UiRenderer::quadPixels(float x, float y, float w, float h, Vec4 color, GLuint texture) {
    const float s = placement_.scale;
    // Undoes the mapping quad() is about to apply, so the quad lands on the window pixels asked
    // for.
    Rect r{(x - placement_.offset.x) / s, (y - placement_.offset.y) / s, w / s, h / s};
    quad(kText, r, color, color, Vec4(0), 0, texture);
}

void UiRenderer::text(const Rect& r, const std::string& s, float size, Vec4 color, int align, bool bold) {
    if (s.empty() || color.a <= 0 || r.w <= 0 || r.h <= 0) return;
    const float scale = placement_.scale;
    // Never below the screen's least text size (12 points on a touch screen), even shrunk to fit.
    const FitRequest want = fitRequest(r, size, scale, placement_.minTextPixels, bold);
    const int boxW = want.boxWidth, boxH = want.boxHeight;
    // The sizes and box are in window pixels, so a change of scale leads to a new key and a new
    // fit. The text itself is part of the key, so a label whose words change is fitted anew.
    FitKey key{s, want.pixels, want.leastPixels, boxW, boxH, bold};
    auto found = fits_.find(key);
    if (found == fits_.end()) {
        FittedText fit = fitText(*text_, s, want);
        // The key is moved from and must not be used after this. The 0 is only a placeholder, as
        // lastUsed is stamped just below for new and found entries alike.
        found = fits_.emplace(std::move(key), Fitted{fit.joined(), fit.pixels, 0}).first;
    }
    found->second.lastUsed = frames_;
    const int px = found->second.pixels;
    // The wrap width is 0 because the fitted text already carries its line breaks. The alignment
    // places the lines against each other inside the image; the block as a whole is placed further
    // down.
    const TextImage& img = text_->get(found->second.text, px, bold, 0, align);
    // Leaving here keeps a text that could not be rendered out of smallestText_.
    if (!img.texture) return;
    smallestText_ = std::min(smallestText_, px);
    float x0 = placement_.offset.x + r.x * scale, y0 = placement_.offset.y + r.y * scale;
    // With a box of 200 pixels and an image of 150, the text starts at 0, 50 or 25 pixels from the
    // left edge for left, right and centre.
    float x = align == kAlignLeft    ? x0
              : align == kAlignRight ? x0 + static_cast<float>(boxW - img.width)
                                     : x0 + static_cast<float>(boxW - img.width) * 0.5f;
    float y = y0 + static_cast<float>(boxH - img.height) * 0.5f;
    // On whole pixels each texel falls on one pixel; between them the linear filter would blur the
    // glyphs.
    x = std::round(x);
    y = std::round(y);
    // Light text gets a soft drop shadow so it reads over the bright 3D world.
    float lum = color.r * 0.3f + color.g * 0.59f + color.b * 0.11f;
    // The quad covers the texture's transparent frame too, so the text keeps its place.
    const float pad = static_cast<float>(TextImage::kPad);
    const float fw = static_cast<float>(img.width) + 2 * pad, fh = static_cast<float>(img.height) + 2 * pad;
    // The weights add up to 1, so white scores 1.0 and gets the shadow, while pure red at 0.3 does
    // not.
    if (lum > 0.55f) {
        // Grows with the text but stays at 1 pixel or more: 16 pixels give 1, 44 give 2. The shift
        // sideways is half of that.
        float off = std::max(1.0f, std::round(static_cast<float>(px) / 22.0f));
        // Drawn before the text so that it lies underneath. It uses the same texture tinted black,
        // so both quads stay in one batch, and it fades along with the text's own alpha.
        quadPixels(x - pad + off * 0.5f, y - pad + off, fw, fh, Vec4(0, 0, 0, 0.38f * color.a), img.texture);
    }
    quadPixels(x - pad, y - pad, fw, fh, color, img.texture);
}

}  // namespace bh
