// The ground rule: cargo on this ground means the level scene is loaded again.
#include "levelscenes/TterrainTwoScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

BH_REGISTER(TterrainTwoScript) {
    c.op("gameRestart", &TterrainTwoScript::gameRestart);
}

void TterrainTwoScript::onCollisionEnter(const bh::Collision& collision) {
    if (!collision.other || collision.other->tag() != "box") return;
    // Every touch asks again; the first reload ends this scene and the calls still waiting.
    invoke("gameRestart", 1.0f);
}

void TterrainTwoScript::gameRestart() {
    bh::SceneManager& scenes = *bh::services().scenes;
    scenes.loadScene(scenes.currentIndex());
}
