// UiRenderer: batched quads with shapes worked out per pixel, and cached text textures.
#include "platform/render/gl/UiRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/render/gl/TextCache.h"
#include "platform/render/gl/UiShaders.h"

namespace bh {

namespace {
enum ShapeCode { kFill = 0, kCircle = 1, kTexture = 2, kShadow = 3, kIcon = 4, kOutline = 5 };

// Icon names and their numbers in the UI shader.
constexpr std::array<std::pair<std::string_view, int>, 36> kIcons{{
    {"tick", 1},        {"cross", 2},        {"arrow-left", 3},   {"arrow-right", 4}, {"arrow-up", 5},
    {"arrow-down", 6},  {"chevron-left", 7}, {"chevron-right", 8}, {"pause", 9},      {"play", 10},
    {"restart", 11},    {"home", 12},        {"pedal", 13},       {"brake", 14},      {"wheel", 15},
    {"coin", 16},       {"lock", 17},        {"star", 18},        {"sound", 19},      {"mute", 20},
    {"gear", 21},       {"truck", 22},       {"clock", 23},       {"menu", 24},       {"flag", 25},
    {"plus", 26},       {"minus", 27},       {"tilt", 28},        {"arrows", 29},     {"trophy", 30},
    {"back", 3},        {"next", 8},         {"prev", 7},         {"settings", 21},   {"close", 2},
    {"gas", 13},
}};

int iconNumber(std::string_view name) {
    for (const auto& [n, id] : kIcons)
        if (n == name) return id;
    return 0;
}
}  // namespace

bool isKnownIcon(std::string_view name) { return iconNumber(name) != 0; }

CanvasPlacement CanvasPlacement::fit(int windowWidth, int windowHeight) {
    CanvasPlacement p;
    p.windowWidth = std::max(windowWidth, 1);
    p.windowHeight = std::max(windowHeight, 1);
    p.scale = std::min(static_cast<float>(p.windowWidth) / kReferenceWidth,
                       static_cast<float>(p.windowHeight) / kReferenceHeight);
    p.offset = {(static_cast<float>(p.windowWidth) - kReferenceWidth * p.scale) * 0.5f,
                (static_cast<float>(p.windowHeight) - kReferenceHeight * p.scale) * 0.5f};
    return p;
}

Rect CanvasPlacement::windowInReference() const {
    return {-offset.x / scale, -offset.y / scale, static_cast<float>(windowWidth) / scale,
            static_cast<float>(windowHeight) / scale};
}

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (white_) glDeleteTextures(1, &white_);
}

bool UiRenderer::init(std::string& error) {
    if (!program_.build("ui", shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    text_ = std::make_unique<TextCache>();
    if (!text_->init(error)) return false;
    uScreen_ = program_.uniform("uScreen");
    uTex_ = program_.uniform("uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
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
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, shape)));
    glBindVertexArray(0);
    // Untextured batches bind a 1x1 white texture so the sampler always has something.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const unsigned char px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindTexture(GL_TEXTURE_2D, 0);
    vertices_.reserve(6 * 512);
    return true;
}

void UiRenderer::begin(const CanvasPlacement& placement) {
    placement_ = placement;
    vertices_.clear();
    batchTexture_ = white_;
    drawCalls_ = 0;
    glViewport(0, 0, placement.windowWidth, placement.windowHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    setUniform(uScreen_, Vec2(static_cast<float>(placement.windowWidth), static_cast<float>(placement.windowHeight)));
    setUniform(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
}

void UiRenderer::end() {
    flush();
    text_->endFrame();
    glDisable(GL_BLEND);
}

void UiRenderer::flush() {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

void UiRenderer::quad(const Rect& r, Vec4 top, Vec4 bottom, float shape, float radiusRef, float extraRef,
                      float iconId, float rotationDegrees, GLuint texture) {
    if (r.w <= 0 || r.h <= 0 || (top.a <= 0 && bottom.a <= 0)) return;
    if (texture != batchTexture_) {
        flush();
        batchTexture_ = texture;
    }
    const float s = placement_.scale;
    float cx = placement_.offset.x + (r.x + r.w * 0.5f) * s, cy = placement_.offset.y + (r.y + r.h * 0.5f) * s;
    float hx = r.w * 0.5f * s, hy = r.h * 0.5f * s;
    // One pixel of margin so anti-aliased edges are not cut off by the quad.
    float mx = hx + 1, my = hy + 1;
    float c = 1, sn = 0;
    if (rotationDegrees != 0) {
        float a = glm::radians(rotationDegrees);
        c = std::cos(a);
        sn = std::sin(a);
    }
    auto vert = [&](float lx, float ly) {
        Vertex v{};
        v.x = cx + lx * c - ly * sn;
        v.y = cy + lx * sn + ly * c;
        v.lx = lx;
        v.ly = ly;
        v.hx = hx;
        v.hy = hy;
        v.r = top.r, v.g = top.g, v.b = top.b, v.a = top.a;
        v.r2 = bottom.r, v.g2 = bottom.g, v.b2 = bottom.b, v.a2 = bottom.a;
        v.shape = shape;
        v.radius = radiusRef * s;
        v.extra = extraRef * s;
        v.iconId = iconId;
        return v;
    };
    Vertex a = vert(-mx, -my), b = vert(mx, -my), cc = vert(mx, my), d = vert(-mx, my);
    vertices_.insert(vertices_.end(), {a, b, cc, a, cc, d});
}

void UiRenderer::fill(const Rect& r, Vec4 color, float radius, float rotationDegrees) {
    quad(r, color, color, kFill, radius, 0, 0, rotationDegrees, white_);
}

void UiRenderer::gradient(const Rect& r, Vec4 top, Vec4 bottom, float radius) {
    quad(r, top, bottom, kFill, radius, 0, 0, 0, white_);
}

void UiRenderer::circle(const Rect& r, Vec4 color) { quad(r, color, color, kCircle, 0, 0, 0, 0, white_); }

void UiRenderer::outline(const Rect& r, Vec4 color, float width, float radius) {
    quad(r, color, color, kOutline, radius, width, 0, 0, white_);
}

void UiRenderer::shadow(const Rect& r, Vec4 color, float radius, float blur) {
    Rect grown{r.x - blur, r.y - blur, r.w + 2 * blur, r.h + 2 * blur};
    quad(grown, color, color, kShadow, radius + blur, blur, 0, 0, white_);
}

void UiRenderer::icon(const Rect& r, std::string_view name, Vec4 color, float rotationDegrees) {
    // Icons are square: the largest square centred in the rectangle.
    float side = std::min(r.w, r.h);
    Rect sq{r.x + (r.w - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side};
    quad(sq, color, color, kIcon, 0, 0, static_cast<float>(iconNumber(name)), rotationDegrees, white_);
}

float UiRenderer::textWidth(const std::string& s, float size, bool bold) {
    int px = std::max(1, static_cast<int>(std::lround(size * placement_.scale)));
    int w = 0, h = 0;
    text_->measure(s, px, bold, w, h);
    return static_cast<float>(w) / placement_.scale;
}

void UiRenderer::quadPixels(float x, float y, float w, float h, Vec4 color, GLuint texture) {
    const float s = placement_.scale;
    Rect r{(x - placement_.offset.x) / s, (y - placement_.offset.y) / s, w / s, h / s};
    quad(r, color, color, kTexture, 0, 0, 0, 0, texture);
}

void UiRenderer::text(const Rect& r, const std::string& s, float size, Vec4 color, int align, bool bold) {
    if (s.empty() || color.a <= 0 || r.w <= 0 || r.h <= 0) return;
    const float scale = placement_.scale;
    int px = std::max(4, static_cast<int>(std::lround(size * scale)));
    int boxW = std::max(1, static_cast<int>(r.w * scale)), boxH = std::max(1, static_cast<int>(r.h * scale));
    int wrap = 0;
    int w = 0, h = 0;
    text_->measure(s, px, bold, w, h);
    // Wrap where there is room for a second line; otherwise, or if still too big, shrink.
    if (w > boxW && s.find(' ') != std::string::npos && boxH >= text_->lineHeight(px, bold) * 2 * 9 / 10) wrap = boxW;
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (wrap > 0) {
            const TextImage& img = text_->get(s, px, bold, wrap, align);
            w = img.width;
            h = img.height;
        }
        if ((w <= boxW || wrap > 0) && h <= boxH * 11 / 10) break;
        float k = std::min(static_cast<float>(boxW) / std::max(w, 1), static_cast<float>(boxH) / std::max(h, 1));
        if (wrap > 0) k = std::sqrt(std::min(k, 1.0f));
        int next = std::max(6, static_cast<int>(static_cast<float>(px) * std::min(k, 0.95f)));
        if (next == px) break;
        px = next;
        if (wrap == 0) text_->measure(s, px, bold, w, h);
    }
    const TextImage& img = text_->get(s, px, bold, wrap, align);
    if (!img.texture) return;
    float x0 = placement_.offset.x + r.x * scale, y0 = placement_.offset.y + r.y * scale;
    float x = align == 0 ? x0 : align == 2 ? x0 + static_cast<float>(boxW - img.width)
                                           : x0 + static_cast<float>(boxW - img.width) * 0.5f;
    float y = y0 + static_cast<float>(boxH - img.height) * 0.5f;
    x = std::round(x);
    y = std::round(y);
    // Light text gets a soft drop shadow so it reads over the bright 3D world.
    float lum = color.r * 0.3f + color.g * 0.59f + color.b * 0.11f;
    if (lum > 0.55f) {
        float off = std::max(1.0f, std::round(static_cast<float>(px) / 22.0f));
        quadPixels(x + off * 0.5f, y + off, static_cast<float>(img.width), static_cast<float>(img.height),
                   Vec4(0, 0, 0, 0.38f * color.a), img.texture);
    }
    quadPixels(x, y, static_cast<float>(img.width), static_cast<float>(img.height), color, img.texture);
}

}  // namespace bh
