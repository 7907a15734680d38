// Component: the base of every script and platform part attached to a scene object.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/ObjectId.h"

namespace bh {

class GameObject;
class Transform;
struct ClassInfo;

// What a collision-entry notice tells about the other side.
struct Collision {
    GameObject* other = nullptr;  // the object of the other collider (its tag and name count)
    Vec3 point{0.0f};
    Vec3 relativeVelocity{0.0f};
};

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const ClassInfo& classInfo() const { return *info_; }
    ComponentId id() const;

    // A disabled component keeps its object but gets no update, fixedUpdate or notices.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // ---- Hooks, called by the engine on the main thread. None of them may block. ----

    // Once, when the object is first active in a loaded scene (or at once when added to an
    // active object at run time). Every onCreate of a loading scene runs before any onStart.
    virtual void onCreate() {}
    // Once, at the start of the first frame in which the component is active and enabled,
    // before its first update.
    virtual void onStart() {}
    // Every frame while active and enabled, in execution order (lower first).
    virtual void update() {}
    // Every fixed step (1/60 s of game time) while active and enabled, before the physics step.
    virtual void fixedUpdate() {}
    // After a physics step, once per new contact: a trigger collider of either side was entered.
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    // After a physics step, once per new contact between solid colliders.
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    // A particle of `system`'s object hit this object.
    virtual void onParticleHit(GameObject& /*system*/) {}
    // On persistent objects, after a scene load completed, with the new scene index.
    virtual void onSceneLoaded(int /*sceneIndex*/) {}
    // When the component becomes active and enabled, and when it stops being so.
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Once, when the component or its object is destroyed (only if onCreate ran).
    virtual void onDestroy() {}

    // ---- Delayed calls by operation name and timed sequences (game time). ----
    // They run even when the object was deactivated meanwhile; they end with the component.
    void invoke(std::string_view operation, float delaySeconds);
    void invokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
    void cancelInvoke();
    void cancelInvoke(std::string_view operation);
    bool isInvoking(std::string_view operation) const;
    void after(float seconds, std::function<void()> action);

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class SceneManager;
    GameObject* object_ = nullptr;
    const ClassInfo* info_ = nullptr;
    uint64_t serial_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool removePending_ = false;
    bool enabledNotified_ = false;  // onEnable delivered and onDisable not yet
};

}  // namespace bh
