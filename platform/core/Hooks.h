// Hooks: the one way the engine calls into components (hooks, operations by name, timed
// sequences), so that a throw from game code is reported and contained wherever it happens.
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bh {

// Reports the exception now being handled as "CLASS.HOOK on 'PATH' failed: WHAT" (prefixed by
// `via` when given, e.g. "delayed call"). The first fault of a hook on a component is
// reported in full; repeats of the same hook on the same component are not, so a hook that
// throws every frame leaves one line, not sixty a second.
void reportHookFault(Component& c, std::string_view hook, std::string_view via = {}) noexcept;
// Drops what was remembered of a component's faults (it is going away).
void forgetHookFaults(const Component& c) noexcept;
// The same for a callback that belongs to no component (e.g. an ad notice handler).
void reportCallbackFault(std::string_view what) noexcept;

// Calls fn(); a throw is reported against `c` and swallowed. False when fn threw. With
// zero-cost exceptions the no-throw path costs nothing beyond the call itself.
template <class Fn>
inline bool guardHook(Component& c, std::string_view hook, Fn&& fn, std::string_view via = {}) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        reportHookFault(c, hook, via);
        return false;
    }
}

// Every hook call of the engine goes through these (see the contract in Component.h).
struct Hooks {
    // A component whose making failed (fields, creation or start) is half made: it is disabled,
    // so that no later hook runs on it; the report says so.
    static void create(Component& c) {
        if (!guardHook(c, "onCreate", [&] { c.onCreate(); })) c.setEnabled(false);
    }
    static void fieldsLoaded(Component& c) {
        if (!guardHook(c, "onFieldsLoaded", [&] { c.onFieldsLoaded(); })) c.setEnabled(false);
    }
    static void start(Component& c) {
        if (!guardHook(c, "onStart", [&] { c.onStart(); })) c.setEnabled(false);
    }
    static void update(Component& c) {
        guardHook(c, "update", [&] { c.update(); });
    }
    static void fixedUpdate(Component& c) {
        guardHook(c, "fixedUpdate", [&] { c.fixedUpdate(); });
    }
    static void enable(Component& c) {
        guardHook(c, "onEnable", [&] { c.onEnable(); });
    }
    static void disable(Component& c) {
        guardHook(c, "onDisable", [&] { c.onDisable(); });
    }
    static void destroy(Component& c) {
        guardHook(c, "onDestroy", [&] { c.onDestroy(); });
    }
    static void sceneLoaded(Component& c, int index) {
        guardHook(c, "onSceneLoaded", [&] { c.onSceneLoaded(index); });
    }
    static void triggerEnter(Component& c, GameObject& other) {
        guardHook(c, "onTriggerEnter", [&] { c.onTriggerEnter(other); });
    }
    static void collisionEnter(Component& c, const Collision& collision) {
        guardHook(c, "onCollisionEnter", [&] { c.onCollisionEnter(collision); });
    }
    static void particleHit(Component& c, GameObject& system) {
        guardHook(c, "onParticleHit", [&] { c.onParticleHit(system); });
    }
    // An operation called by name: `via` says who called it ("delayed call", "button action").
    static void operation(Component& c, const OpInfo& op, const OpArg& arg, std::string_view via) {
        guardHook(
            c, op.name, [&] { op.call(c, arg); }, via);
    }
};

}  // namespace bh
