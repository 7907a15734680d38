// GameRenderer: the order of the layers in a frame.
#include "platform/render/gl/GameRenderer.h"

#include "platform/ads/LocalAdService.h"
#include "platform/engine/Engine.h"

namespace bh {

bool GameRenderer::init(std::string& error) {
    if (!scene_.init(error)) return false;
    return ui_.init(error);
}

void GameRenderer::draw(Engine& engine, int width, int height) {
    glViewport(0, 0, width, height);
    if (!scene_.draw(engine.scenes(), width, height)) {
        // Menus without a camera stand on a plain dark ground.
        glClearColor(0.07f, 0.09f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    placement_ = CanvasPlacement::fit(width, height);
    ui_.begin(placement_);
    canvases_.draw(engine.ui(), ui_);
    adHits_ = {};
    if (auto* ads = dynamic_cast<LocalAdService*>(engine.ads())) adHits_ = drawAdScreens(ui_, ads->screens());
    ui_.end();
}

}  // namespace bh
