// The sandbox game's three small classes.
#include "sandbox/SandboxGame.h"

#include <limits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"

// Runs the sandbox's three behaviours: a menu that loads the next scene after a delay, an object
// that counts scene loads, and a countdown that reschedules itself.
BH_REGISTER(SandboxMenu) {
    c.field("delay", &SandboxMenu::delay)
        .field("nextScene", &SandboxMenu::nextScene)
        .field("status", &SandboxMenu::status)
        .op("Go", &SandboxMenu::Go)
        .op("LoadNext", &SandboxMenu::LoadNext);
}

void SandboxMenu::Go() {
    bh::logLine("sandbox: go");
    if (status) status->text = "Loading...";
    // The method is named by a string, so the compiler will not notice if LoadNext is renamed.
    invoke("LoadNext", delay);
}

void SandboxMenu::LoadNext() {
    bh::logLine("sandbox: loading scene " + std::to_string(nextScene));
    bh::services().scenes->loadScene(nextScene);
}

BH_REGISTER(SandboxKeeper) {
    c.field("loads", &SandboxKeeper::loads, bh::Access::Private);
}

void SandboxKeeper::onCreate() {
    // Lets loads keep counting across scene changes.
    bh::services().scenes->markPersistent(&gameObject());
}

void SandboxKeeper::onSceneLoaded(int index) {
    ++loads;
    bh::logLine("sandbox: scene " + std::to_string(index) + " loaded");
}

BH_REGISTER(SandboxTimer) {
    c.field("ticks", &SandboxTimer::ticks).field("label", &SandboxTimer::label);
}

void SandboxTimer::onStart() {
    after(1.0f, [this] { step(); });
}

// Each call schedules the next one while ticks is above 0. Starting at 3 it reports 2, 1 and 0,
// one second apart, then stops; starting at 0 it reports -1 once.
void SandboxTimer::step() {
    if (ticks > std::numeric_limits<int32_t>::min()) --ticks;  // no wrap at the bottom
    bh::logLine("sandbox: tick " + std::to_string(ticks));
    if (label) label->text = std::to_string(ticks);
    if (ticks > 0) after(1.0f, [this] { step(); });
}
