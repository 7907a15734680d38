// GameRenderer: the order of the layers in a frame, and the kept interface layer.
#include "platform/render/gl/GameRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/LocalAdService.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/sdl/RendererName.h"
#include "platform/settings/SettingsStore.h"
#include "platform/system/System.h"
#include "platform/ui/Language.h"

namespace bh {

namespace {
// Changed in this many frames in a row, the interface is taken to be animating.
constexpr int kAnimatingAfter = 3;
// Long enough to read, short enough to be gone by the time the browser is in front.
constexpr double kNoticeSeconds = 3.0;
}  // namespace

GameRenderer::~GameRenderer() {
    if (uiFbo_) glDeleteFramebuffers(1, &uiFbo_);
    if (uiColour_) glDeleteTextures(1, &uiColour_);
}

bool GameRenderer::init(std::string& error) {
    software_ = isSoftwareRenderer(glRendererName());
    if (!scene_.init(error)) return false;
    return ui_.init(error);
}

void GameRenderer::frameTook(float seconds, const BufferDensity& density) {
    resolution_.setScreen(density.most, density.follows, density.policy);
    resolution_.frameTook(seconds);
}

void GameRenderer::draw(Engine& engine, int width, int height) {
    // The first frame stores the automatic choice, so that the options show what is drawn.
    SettingsStore& settings = engine.settings();
    RenderQuality automatic = software_ ? RenderQuality::Low : RenderQuality::High;
    if (!settings.hasKey(kQualityKey)) storeQuality(settings, automatic);
    scene_.setQuality(storedQuality(settings, automatic));
    // The scene at its share of the window (SceneResolution), the interface at the full size.
    int sceneWidth =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * resolution_.share())));
    int sceneHeight =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * resolution_.share())));
    bool shared = sceneWidth < width || sceneHeight < height;
    if (shared)
        sceneTarget_.bind(sceneWidth, sceneHeight);
    else
        glViewport(0, 0, width, height);
    bool drawn = scene_.draw(engine.scenes(), shared ? sceneWidth : width, shared ? sceneHeight : height);
    if (shared && drawn) {
        sceneTarget_.present(width, height);
    } else if (shared) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }
    if (!drawn) {
        // Menus without a camera stand on a plain dark ground.
        glClearColor(0.07f, 0.09f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    sceneShare_ = shared && drawn ? resolution_.share() : 1.0f;
    placement_ = CanvasPlacement::fit(width, height, facts_);
    drawInterface(engine, width, height);
}

void GameRenderer::drawInterface(Engine& engine, int width, int height) {
    auto* ads = dynamic_cast<LocalAdService*>(engine.ads());
    // Advert screens count down and change all the time; they are drawn straight.
    bool adsUp = ads && (ads->screens().fullScreen.showing || ads->screens().debugger.open ||
                         (ads->screens().banner.created && ads->screens().banner.shown));
    const bool notice = noticeShowing(engine);
    canvases_.setTouched(engine.input().touched());
    uint64_t sig = canvases_.signature(engine.ui(), placement_);
    bool same = uiValid_ && sig == uiSignature_ && uiWidth_ == width && uiHeight_ == height;
    uiChanges_ = same ? 0 : std::min(uiChanges_ + 1, kAnimatingAfter);
    uiSignature_ = sig;
    adHits_ = {};
    if (adsUp || notice || uiChanges_ >= kAnimatingAfter) {
        uiValid_ = false;
        ui_.begin(placement_);
        canvases_.draw(engine.ui(), ui_);
        smallestText_ = ui_.smallestText();
        if (notice) drawNotice();
        if (ads) adHits_ = drawAdScreens(ui_, ads->screens());
        ui_.end();
        return;
    }
    if (!same) {
        bool keptLayer = uiValid_ && uiFbo_ && uiWidth_ == width && uiHeight_ == height;
        if (!uiFbo_ || uiWidth_ != width || uiHeight_ != height) {
            if (!uiFbo_) {
                glGenFramebuffers(1, &uiFbo_);
                glGenTextures(1, &uiColour_);
            }
            glBindTexture(GL_TEXTURE_2D, uiColour_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, uiFbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, uiColour_, 0);
            glBindTexture(GL_TEXTURE_2D, 0);
            uiWidth_ = width;
            uiHeight_ = height;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, uiFbo_);
        glViewport(0, 0, width, height);
        // A kept layer of this size is drawn again only where what changed lies (a clock's
        // digits): everything is drawn, but the scissor keeps the rasteriser to that part.
        Rect area{};
        bool partial = keptLayer && canvases_.changedArea(area);
        if (partial) {
            const float s = placement_.scale;
            int x0 = std::clamp(static_cast<int>(std::floor(placement_.offset.x + area.x * s)) - 1, 0, width);
            int y0 =
                std::clamp(static_cast<int>(std::floor(placement_.offset.y + area.y * s)) - 1, 0, height);
            int x1 = std::clamp(static_cast<int>(std::ceil(placement_.offset.x + (area.x + area.w) * s)) + 1,
                                0, width);
            int y1 = std::clamp(static_cast<int>(std::ceil(placement_.offset.y + (area.y + area.h) * s)) + 1,
                                0, height);
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, height - y1, x1 - x0, y1 - y0);  // GL counts rows from the bottom
        }
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ui_.begin(placement_);
        canvases_.draw(engine.ui(), ui_);
        // A partial redraw draws everything (under a scissor), so this is the whole layer's.
        smallestText_ = ui_.smallestText();
        ui_.end();
        if (partial) glDisable(GL_SCISSOR_TEST);
        uiCoverage_ = ui_.coverage();
        uiColumns_ = ui_.coverageColumns();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        uiValid_ = true;
    }
    ui_.begin(placement_);
    ui_.composite(uiColour_, uiCoverage_, uiColumns_);
    ui_.end();
}

bool GameRenderer::noticeShowing(Engine& engine) {
    const System& system = engine.system();
    auto now = std::chrono::steady_clock::now();
    if (system.noticeSerial() != noticeSerial_) {
        noticeSerial_ = system.noticeSerial();
        notice_ = system.notice();
        noticeSince_ = now;
    }
    return !notice_.empty() && std::chrono::duration<double>(now - noticeSince_).count() < kNoticeSeconds;
}

void GameRenderer::drawNotice() {
    // A dark pill low in the middle of the window, clear of the menus' buttons.
    const float size = 26;
    const std::string shown = translate(notice_);
    const float w = ui_.textWidth(shown, size, true) + 64, h = 58;
    Rect window = placement_.windowInReference();
    Rect pill{window.x + (window.w - w) * 0.5f, window.y + window.h - h - 36, w, h};
    ui_.shadow({pill.x, pill.y + 4, pill.w, pill.h}, Vec4(0, 0, 0, 0.35f), h * 0.5f, 10);
    ui_.fill(pill, Vec4(0.08f, 0.09f, 0.12f, 0.92f), h * 0.5f);
    ui_.text(pill, shown, size, Vec4(1, 1, 1, 1), 1, true);
}

}  // namespace bh
