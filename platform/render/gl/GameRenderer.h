// GameRenderer: one frame of the game: the 3D scene, the UI canvases, then the ad screens.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/SceneResolution.h"
#include "platform/render/gl/AdOverlay.h"
#include "platform/render/gl/CanvasDrawer.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/render/gl/SceneTarget.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/render/sdl/PageLife.h"

namespace bh {

class Engine;

class GameRenderer {
public:
    GameRenderer() = default;
    ~GameRenderer();
    GameRenderer(const GameRenderer&) = delete;
    GameRenderer& operator=(const GameRenderer&) = delete;

    // Needs a current GL context and SDL_ttf; false with `error` when something is missing.
    bool init(std::string& error);
    // Draws into the default framebuffer of `width` x `height` pixels.
    void draw(Engine& engine, int width, int height);
    // The last frame's time: the scene's share of the next frame, and the buffer's density
    // wanted (resolution().density()) where the platform follows it, as its policy says.
    void frameTook(float seconds, const BufferDensity& density);
    const SceneResolution& resolution() const { return resolution_; }
    // The share of the window's width and height the last frame's scene was drawn at.
    float sceneShare() const { return sceneShare_; }

    const CanvasPlacement& placement() const { return placement_; }
    // The screen's pixels a point, safe area and touch, for the interface's placement.
    void setScreenFacts(const ScreenFacts& facts) { facts_ = facts; }
    // The smallest text on the interface last drawn, in window pixels.
    int smallestText() const { return smallestText_; }
    const AdOverlayHits& adHits() const { return adHits_; }
    SceneRenderer& scene() { return scene_; }
    UiRenderer& ui() { return ui_; }

private:
    SceneResolution resolution_;
    SceneTarget sceneTarget_;
    float sceneShare_ = 1;
    // The interface is drawn into a layer and laid over the world again while nothing on it
    // changes; an interface that changes every frame is drawn straight to the screen instead.
    void drawInterface(Engine& engine, int width, int height);
    // The system's latest notice ("Opening your browser…") for a few seconds after it came;
    // true while one is up.
    bool noticeShowing(Engine& engine);
    void drawNotice();

    SceneRenderer scene_;
    UiRenderer ui_;
    CanvasDrawer canvases_;
    CanvasPlacement placement_;
    ScreenFacts facts_;
    int smallestText_ = 1 << 20;
    AdOverlayHits adHits_;
    GLuint uiFbo_ = 0, uiColour_ = 0;
    int uiWidth_ = 0, uiHeight_ = 0;
    uint64_t uiSignature_ = 0;
    bool uiValid_ = false;
    bool software_ = false;
    int uiChanges_ = 0;  // frames in a row with a changed interface
    std::vector<uint8_t> uiCoverage_;
    int uiColumns_ = 0;
    unsigned noticeSerial_ = 0;
    std::string notice_;
    std::chrono::steady_clock::time_point noticeSince_;
};

}  // namespace bh
