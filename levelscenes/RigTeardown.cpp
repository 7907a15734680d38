// RigTeardown: everything active goes but the advertising object.
#include "levelscenes/RigTeardown.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "shell/AdsManager.h"

void tearDownRig(bh::SceneManager& scenes) {
    const bh::GameObject* adObject =
        AdsManager::instance ? AdsManager::instance->gameObject().root() : nullptr;
    std::vector<bh::GameObject*> doomed;
    scenes.forEachObject([&](bh::GameObject& o) {
        if (o.activeInHierarchy() && o.root() != adObject) doomed.push_back(&o);
    });
    for (bh::GameObject* o : doomed) scenes.destroy(o);
}
