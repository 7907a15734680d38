// menuScript: normal game speed in the menu, loads behind the loading picture, interstitials.
#include "shell/menuScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "shell/AdsManager.h"

BH_REGISTER(menuScript) {
    c.field("loadingImage", &menuScript::loadingImage)
        .op("LoadScene", &menuScript::LoadScene)
        .op("showIntestitial", &menuScript::showIntestitial);
}

void menuScript::onCreate() {
    bh::services().time->timeScale = 1.0f;
}

void menuScript::LoadScene(int32_t level) {
    // The picture stays up: the next scene replaces this one.
    if (!loadingImage) return;
    loadingImage->setActive(true);
    bh::services().scenes->loadScene(level);
}

void menuScript::showIntestitial() {
    bh::logLine("show interstitial");
    // The request is fired and forgotten; without an instance nothing more happens.
    if (AdsManager::instance) AdsManager::instance->ShowInterstitial();
}
