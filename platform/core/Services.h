// The engine's service locator: the one place that reaches the running engine's services.
#pragma once

namespace bh {

class SceneManager;
class Scheduler;
struct Time;
class Input;
class Audio;
class SettingsStore;
class PhysicsWorld;
class AdService;
class System;
class UiSystem;
class AnimationSet;

// Filled in by the Engine while it lives; every pointer is null outside a running engine.
struct Services {
    SceneManager* scenes = nullptr;
    Scheduler* scheduler = nullptr;
    Time* time = nullptr;
    Input* input = nullptr;
    Audio* audio = nullptr;
    SettingsStore* settings = nullptr;
    PhysicsWorld* physics = nullptr;
    AdService* ads = nullptr;
    System* system = nullptr;
    UiSystem* ui = nullptr;
    AnimationSet* animations = nullptr;
};

Services& services();

}  // namespace bh
