// GameRenderer: one frame of the game: the 3D scene, the UI canvases, then the ad screens.
#pragma once

#include <memory>
#include <string>

#include "platform/render/gl/AdOverlay.h"
#include "platform/render/gl/CanvasDrawer.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/render/gl/UiRenderer.h"

namespace bh {

class Engine;

class GameRenderer {
public:
    // Needs a current GL context and SDL_ttf; false with `error` when something is missing.
    bool init(std::string& error);
    // Draws into the default framebuffer of `width` x `height` pixels.
    void draw(Engine& engine, int width, int height);

    const CanvasPlacement& placement() const { return placement_; }
    const AdOverlayHits& adHits() const { return adHits_; }
    SceneRenderer& scene() { return scene_; }
    UiRenderer& ui() { return ui_; }

private:
    SceneRenderer scene_;
    UiRenderer ui_;
    CanvasDrawer canvases_;
    CanvasPlacement placement_;
    AdOverlayHits adHits_;
};

}  // namespace bh
