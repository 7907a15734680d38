// The sandbox: a tiny game that exercises the engine (menus, delayed calls, persistence).
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

// Scene 0: its button says hello and moves on to scene 1 after a delay.
class SandboxMenu : public bh::Component {
public:
    float delay = 0.5f;
    int32_t nextScene = 1;
    bh::Text* status = nullptr;

    void Go();
    void LoadNext();
};

// A persistent object: survives loads and reports each one.
class SandboxKeeper : public bh::Component {
public:
    int32_t loads = 0;
    void onCreate() override;
    void onSceneLoaded(int index) override;
};

// Scene 1: a timed sequence that counts down and reports.
class SandboxTimer : public bh::Component {
public:
    int32_t ticks = 3;
    bh::Text* label = nullptr;
    void onStart() override;

private:
    void step();
};
