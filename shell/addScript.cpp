// addScript: marks its object persistent, and removes it when an older copy already lives.
#include "shell/addScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

BH_REGISTER(addScript) {}

void addScript::onCreate() {
    bh::SceneManager& scenes = *bh::services().scenes;
    scenes.markPersistent(&gameObject());
    if (scenes.findObjectsOfType<addScript>().size() >= 2) scenes.destroy(&gameObject());
}
