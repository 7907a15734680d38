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
    virtual ~Component();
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
    // True from its onDestroy (or its object's) until the end of that frame, when it is freed.
    bool gone() const;

    // ---- Hooks ----
    // The engine calls these on the main thread, one at a time, and only through Hooks.h.
    //
    // Order. onCreate, onEnable and onDisable walk an object's subtree parents first, and on
    // one object its components in the order they were added. onStart runs in creation order;
    // update and fixedUpdate in execution order (the class's registered order, lower first,
    // then creation order), whatever the hierarchy. onDestroy runs parents first (each
    // component's onDisable just before its onDestroy); onSceneLoaded goes to the persistent
    // components in scene order once every object of the new scene has had its onCreate.
    //
    // A throw. Whatever a hook throws is caught where the engine called it and reported on
    // stderr with the class, the hook and the object's path (once per hook and component);
    // the frame goes on with the next component, and the throwing component keeps its place
    // (a hook that runs once, like onCreate or onStart, counts as run). A throw never crosses
    // a frame and never reaches the caller of an engine function.
    //
    // What a hook may do. Create objects and add components: a new component's onCreate (and
    // onEnable) run at once when its object is live, its onStart at the next start pass, its
    // first update in the next frame. Show, hide and re-parent objects at once: the hooks that
    // this causes run inside that call, and walks over child lists see the change. Destroy
    // objects, remove components and request scene loads: deferred to the end of the frame,
    // and until then the object or component is still there and still found. Hooks of an
    // object that is going (onDisable, onDestroy) may create objects; children they give to an
    // object that is going go with it. A hook must not block, delete objects or components
    // itself, or call back into Engine::tick or SceneManager::loadNow.
    //
    // References. A registered reference field (an object, a component, or a list of them)
    // that names an object or component that went reads as missing (nullptr) from the end of
    // that frame on; so do class-wide component references. Pointers kept anywhere else must
    // be ObjectId or ComponentId handles, looked up when used.

    // Once, when the object is first active in a loaded scene (or at once when added to an
    // active object at run time). Every onCreate of a loading scene runs before any onStart.
    virtual void onCreate() {}
    // When a scene file has set the component's fields, while the scene is still being built
    // (before any onCreate of it): for starting slow work that the fields alone decide, so
    // that it runs beside the rest of the load. Other objects may not have their fields yet.
    // Components made at run time do not get it.
    virtual void onFieldsLoaded() {}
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
    // A repeating call is re-armed from its own due time, never from the frame it ran in, so
    // uneven frames do not make it drift. Calls made while the due calls run (a delay of 0
    // included) wait for the next frame's pass.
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
    friend void reportHookFault(Component&, std::string_view, std::string_view) noexcept;
    GameObject* object_ = nullptr;
    const ClassInfo* info_ = nullptr;
    uint64_t serial_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool removePending_ = false;
    bool going_ = false;            // removed this frame: hooks done, freed with the frame's end
    bool enabledNotified_ = false;  // onEnable delivered and onDisable not yet
    bool faulted_ = false;          // a hook threw: its reports are remembered until it goes
    // Started and active and enabled, kept up to date wherever one of those changes: the
    // frame's loops over every component read this one flag, not the object as well.
    bool steps_ = false;
    void refreshSteps();
};

}  // namespace bh
