// SceneManager: owns every scene object, the scene list, loading by index and the
// per-frame dispatch of component hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace bh {

class SceneManager {
public:
    // Fills the scene with the given index with objects; returns false after reporting an error.
    using SceneBuilder = std::function<bool(int index, SceneManager& scenes)>;

    SceneManager();
    ~SceneManager();
    // Drops every object without running hooks (the engine shutting down).
    void clear();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // ---- Scene list and loading ----
    void setSceneList(std::vector<std::string> names) { sceneNames_ = std::move(names); }
    const std::vector<std::string>& sceneNames() const { return sceneNames_; }
    int sceneCount() const { return static_cast<int>(sceneNames_.size()); }
    void setBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    // The hash of a scene's data (its files and the physics settings), as the engine reads it:
    // a stored run carries the hash of the level it was driven on. False when the scene's files
    // cannot be read (reported by the hasher) or the index is outside the list.
    using DataHasher = std::function<bool(int index, uint64_t& out)>;
    void setDataHasher(DataHasher hasher) {
        hasher_ = std::move(hasher);
        hashes_.clear();
    }
    bool sceneDataHash(int index, uint64_t& out);
    int currentIndex() const { return currentIndex_; }
    // Takes effect at the end of the frame; the last request of a frame wins. An index
    // outside the scene list is reported and ignored.
    void loadScene(int index);
    bool loadRequested() const { return requestedIndex_ >= 0; }
    int requestedIndex() const { return requestedIndex_; }
    // Loads at once (used by the engine at start-up and by tests). False when the builder failed.
    bool loadNow(int index);
    // Set when a scene failed to build; the program stops.
    bool failed() const { return failed_; }
    // True while a scene is being built and brought to life (its objects' first activation).
    bool loading() const { return building_ || activating_; }

    // ---- Objects ----
    // A new root object (or a child of `parent`), active and live at once, unless a scene is
    // being built: then it comes alive with the rest of the scene.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame; the object and its children go, with onDestroy.
    void destroy(GameObject* object);
    // Scene-persistent: the object's root, with all its children, survives scene loads.
    void markPersistent(GameObject* object);

    GameObject* find(ObjectId id) const;
    Component* find(ComponentId id) const;
    // The first active object with exactly this tag, in scene order.
    GameObject* findWithTag(std::string_view tag) const;
    GameObject* findByName(std::string_view name, bool includeInactive = false) const;
    // Active components of type T (or derived) in the scene and the persistent set.
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;

    // Roots in scene order: the current scene's, then the persistent ones.
    const std::vector<GameObject*>& sceneRoots() const { return sceneRoots_; }
    const std::vector<GameObject*>& persistentRoots() const { return persistentRoots_; }
    // Every object, depth first, the current scene before the persistent set.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    size_t objectCount() const { return liveObjects_; }
    // Goes up whenever an object leaves its parent (a new parent, or going away), so that a
    // walk that remembered the way up from some object can tell whether it still holds.
    uint64_t parentEdits() const { return parentEdits_; }
    // Goes up whenever an object's tag is set, so that a list of the objects of some tag can
    // tell whether it still holds.
    uint64_t tagEdits() const { return tagEdits_; }

    // ---- Frame steps, called by the engine in frame order ----
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void endOfFrame();

private:
    friend class GameObject;
    friend class Component;
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void unregisterGoing();
    void activateBuiltScene(const std::vector<GameObject*>& newRoots);
    void beginDestroy(GameObject* object);
    void finishGoing();
    void clearReferencesToGoing();
    void freeSlot(GameObject* object);
    void detach(GameObject* object);
    void performLoad(int index);
    void refreshDispatch();
    static void walk(GameObject& o, const std::function<void(GameObject&)>& fn);

    std::vector<std::string> sceneNames_;
    SceneBuilder builder_;
    DataHasher hasher_;
    // Each scene's hash once read: the menus ask for every level's on every showing.
    std::vector<std::pair<int, uint64_t>> hashes_;
    int currentIndex_ = -1;
    int requestedIndex_ = -1;
    bool building_ = false;
    bool activating_ = false;
    bool failed_ = false;

    std::vector<std::unique_ptr<GameObject>> slots_;
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> freeSlots_;
    size_t liveObjects_ = 0;
    uint64_t parentEdits_ = 0;
    uint64_t tagEdits_ = 0;
    uint64_t nextSerial_ = 1;

    std::vector<GameObject*> sceneRoots_;
    std::vector<GameObject*> persistentRoots_;
    std::vector<GameObject*> builtRoots_;  // roots created while building, not yet live

    std::vector<Component*> registered_;     // created components; nullptr holes compacted lazily
    std::vector<Component*> dispatch_;       // the frame's snapshot, in execution order
    std::vector<Component*> updaters_;       // the part of it with an update of their own
    std::vector<Component*> fixedUpdaters_;  // and with a fixedUpdate
    bool dispatchDirty_ = true;
    bool hasHoles_ = false;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;

    std::vector<ObjectId> destroyQueue_;
    std::vector<ComponentId> removeQueue_;
    std::vector<GameObject*> goingObjects_;  // taken down this frame, released by finishGoing
    std::vector<Component*> goingComponents_;
};

template <class T>
std::vector<T*> SceneManager::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    forEachObject([&](GameObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    });
    return out;
}

}  // namespace bh
