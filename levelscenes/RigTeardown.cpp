// RigTeardown: everything active goes but the advertising object and an open replay viewer.
#include "levelscenes/RigTeardown.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/vehicle/ReplayViewer.h"
#include "shell/AdsManager.h"

void tearDownRig(bh::SceneManager& scenes) {
    const bh::GameObject* adObject =
        AdsManager::instance ? AdsManager::instance->gameObject().root() : nullptr;
    // A viewer on its way into a level tears the old rig down itself: it goes on watching.
    const bh::ReplayViewer* viewer = bh::ReplayViewer::current();
    const bh::GameObject* viewerObject = viewer ? &viewer->gameObject() : nullptr;
    std::vector<bh::GameObject*> doomed;
    scenes.forEachObject([&](bh::GameObject& o) {
        if (o.activeInHierarchy() && o.root() != adObject && o.root() != viewerObject) doomed.push_back(&o);
    });
    for (bh::GameObject* o : doomed) scenes.destroy(o);
}
