// SceneManager: object slots, scene loading and the per-frame hook dispatch.
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Hooks.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Services.h"

namespace bh {

SceneManager::SceneManager() {
    registered_.reserve(1024);
    dispatch_.reserve(1024);
}

SceneManager::~SceneManager() {
    clear();
}

void SceneManager::clear() {
    // Tear down without hooks: the engine is going away, nothing may call back into it.
    sceneRoots_.clear();
    persistentRoots_.clear();
    builtRoots_.clear();
    registered_.clear();
    dispatch_.clear();
    updaters_.clear();
    fixedUpdaters_.clear();
    pendingStart_.clear();
    destroyQueue_.clear();
    removeQueue_.clear();
    goingObjects_.clear();
    goingComponents_.clear();
    // The objects die after the lists are empty: a component whose destructor looks an id up
    // (a recorder letting go of its vehicle) finds nothing instead of a half-destroyed object.
    auto dying = std::move(slots_);
    slots_.clear();
    generations_.clear();
    freeSlots_.clear();
    liveObjects_ = 0;
    dying.clear();
}

void SceneManager::loadScene(int index) {
    if (index < 0 || index >= sceneCount()) {
        logError("loadScene: no scene with index " + std::to_string(index) + " (the game has " +
                 std::to_string(sceneCount()) + ")");
        return;
    }
    requestedIndex_ = index;
}

bool SceneManager::sceneDataHash(int index, uint64_t& out) {
    for (const auto& [known, hash] : hashes_)
        if (known == index) return out = hash, true;
    if (!hasher_ || index < 0 || index >= sceneCount() || !hasher_(index, out)) return false;
    hashes_.emplace_back(index, out);
    return true;
}

bool SceneManager::loadNow(int index) {
    requestedIndex_ = -1;
    performLoad(index);
    return !failed_;
}

GameObject* SceneManager::createObject(std::string name, GameObject* parent) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        generations_.push_back(0);
    }
    uint32_t gen = ++generations_[index];
    if (gen == 0) gen = ++generations_[index];  // 0 is never a live generation
    slots_[index] = std::make_unique<GameObject>(*this, ObjectId{index, gen}, std::move(name));
    GameObject* o = slots_[index].get();
    ++liveObjects_;
    if (parent) {
        o->parent_ = parent;
        o->persistent_ = parent->persistent_;
        parent->children_.push_back(o);
        ++parent->childEdits_;
        o->refreshActive(parent->activeInHierarchy_);
    } else if (building_) {
        builtRoots_.push_back(o);
    } else {
        o->live_ = true;
        sceneRoots_.push_back(o);
        o->refreshActive(true);
    }
    return o;
}

void SceneManager::destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    destroyQueue_.push_back(object->id());
}

void SceneManager::markPersistent(GameObject* object) {
    if (!object) return;
    GameObject* root = object->root();
    if (root->persistent_) return;
    auto it = std::find(sceneRoots_.begin(), sceneRoots_.end(), root);
    if (it != sceneRoots_.end()) sceneRoots_.erase(it);
    // A root made persistent while its scene is built (a scene file's "persistent": true) stays
    // among the built roots, so that it is activated with the rest of its scene.
    persistentRoots_.push_back(root);
    auto mark = [](GameObject& o, auto& self) -> void {
        o.persistent_ = true;
        for (GameObject* c : o.children_) self(*c, self);
    };
    mark(*root, mark);
}

GameObject* SceneManager::find(ObjectId id) const {
    if (!id.valid() || id.index >= slots_.size()) return nullptr;
    if (generations_[id.index] != id.generation) return nullptr;
    return slots_[id.index].get();
}

Component* SceneManager::find(ComponentId id) const {
    GameObject* o = find(id.object);
    if (!o) return nullptr;
    for (const auto& c : o->components_)
        if (c->serial_ == id.serial) return c.get();
    return nullptr;
}

void SceneManager::walk(GameObject& o, const std::function<void(GameObject&)>& fn) {
    fn(o);
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i], fn);
}

void SceneManager::forEachObject(const std::function<void(GameObject&)>& fn) const {
    for (GameObject* r : sceneRoots_) walk(*r, fn);
    for (GameObject* r : persistentRoots_) walk(*r, fn);
}

GameObject* SceneManager::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    auto visit = [&](GameObject& o, auto& self) -> bool {
        if (!o.activeInHierarchy_) return false;  // inactive parents hide their children
        if (o.tag_ == tag) {
            found = &o;
            return true;
        }
        for (GameObject* c : o.children_)
            if (self(*c, self)) return true;
        return false;
    };
    for (GameObject* r : sceneRoots_)
        if (visit(*r, visit)) return found;
    for (GameObject* r : persistentRoots_)
        if (visit(*r, visit)) return found;
    return nullptr;
}

GameObject* SceneManager::findByName(std::string_view name, bool includeInactive) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!found && o.name_ == name && (includeInactive || o.activeInHierarchy_)) found = &o;
    });
    return found;
}

// ---- component bookkeeping ----

void SceneManager::registerComponent(Component* c) {
    registered_.push_back(c);
    pendingStart_.push_back(c);
    dispatchDirty_ = true;
}

void SceneManager::unregisterComponent(Component* c) {
    auto it = std::find(registered_.rbegin(), registered_.rend(), c);
    if (it != registered_.rend()) {
        *it = nullptr;
        hasHoles_ = true;
    }
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
    std::replace(dispatch_.begin(), dispatch_.end(), c, static_cast<Component*>(nullptr));
    if (c->info_->updates)
        std::replace(updaters_.begin(), updaters_.end(), c, static_cast<Component*>(nullptr));
    if (c->info_->fixedUpdates)
        std::replace(fixedUpdaters_.begin(), fixedUpdaters_.end(), c, static_cast<Component*>(nullptr));
    dispatchDirty_ = true;
}

void SceneManager::refreshDispatch() {
    if (!dispatchDirty_) return;
    if (hasHoles_) {
        registered_.erase(std::remove(registered_.begin(), registered_.end(), nullptr), registered_.end());
        hasHoles_ = false;
    }
    dispatch_.assign(registered_.begin(), registered_.end());
    std::stable_sort(dispatch_.begin(), dispatch_.end(), [](const Component* a, const Component* b) {
        if (a->info_->order != b->info_->order) return a->info_->order < b->info_->order;
        return a->serial_ < b->serial_;
    });
    updaters_.clear();
    fixedUpdaters_.clear();
    for (Component* c : dispatch_) {
        if (c->info_->updates) updaters_.push_back(c);
        if (c->info_->fixedUpdates) fixedUpdaters_.push_back(c);
    }
    dispatchDirty_ = false;
}

// ---- frame steps ----

void SceneManager::runStarts() {
    // Starts run in creation order; a start that creates objects makes them wait for the next frame.
    startBatch_.swap(pendingStart_);
    pendingStart_.clear();
    for (size_t i = 0; i < startBatch_.size(); ++i) {
        Component* c = startBatch_[i];
        if (!c || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_.push_back(c);  // starts when it is first active and enabled
            continue;
        }
        c->started_ = true;
        c->refreshSteps();
        Hooks::start(*c);
    }
    startBatch_.clear();
}

void SceneManager::runFixedUpdates() {
    refreshDispatch();
    // The list may gain holes (set to nullptr) while iterating, never new entries.
    for (size_t i = 0; i < fixedUpdaters_.size(); ++i) {
        Component* c = fixedUpdaters_[i];
        if (c && c->steps_) Hooks::fixedUpdate(*c);
    }
}

void SceneManager::runUpdates() {
    refreshDispatch();
    for (size_t i = 0; i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (c && c->steps_) Hooks::update(*c);
    }
}

void SceneManager::detach(GameObject* o) {
    ++parentEdits_;
    auto& list = o->parent_ ? o->parent_->children_ : (o->persistent_ ? persistentRoots_ : sceneRoots_);
    auto it = std::find(list.begin(), list.end(), o);
    if (it != list.end()) list.erase(it);
    if (o->parent_) ++o->parent_->childEdits_;
    if (!o->parent_) {
        auto bt = std::find(builtRoots_.begin(), builtRoots_.end(), o);
        if (bt != builtRoots_.end()) builtRoots_.erase(bt);
    }
    o->parent_ = nullptr;
}

// Takes a subtree down: onDisable and onDestroy for every created component, parents first.
// The objects stay in their slots, marked as going, until finishGoing releases them.
void SceneManager::beginDestroy(GameObject* object) {
    const size_t first = goingObjects_.size();
    auto collect = [this](GameObject& root) {
        walk(root, [this](GameObject& o) {
            if (o.destroyPending_) return;
            o.destroyPending_ = true;
            goingObjects_.push_back(&o);
        });
    };
    collect(*object);
    for (size_t k = first; k < goingObjects_.size(); ++k) {
        GameObject* o = goingObjects_[k];
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->going_) continue;  // removed this frame: its hooks have run
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                Hooks::disable(*c);
            }
            if (c->created_) Hooks::destroy(*c);
        }
        // Children that these hooks gave to objects that are going go with them.
        if (k + 1 == goingObjects_.size())
            for (size_t j = first; j < goingObjects_.size(); ++j)
                for (size_t i = 0; i < goingObjects_[j]->children_.size(); ++i)
                    if (!goingObjects_[j]->children_[i]->destroyPending_)
                        collect(*goingObjects_[j]->children_[i]);
    }
}

// Releases what began going this frame: references to it are cleared first, then removed
// components are dropped and destroyed objects freed.
void SceneManager::finishGoing() {
    if (goingObjects_.empty() && goingComponents_.empty()) return;
    clearReferencesToGoing();
    for (Component* c : goingComponents_) {
        GameObject& o = c->gameObject();
        auto it = std::find_if(o.components_.begin(), o.components_.end(),
                               [c](const auto& p) { return p.get() == c; });
        if (it != o.components_.end()) o.components_.erase(it);
    }
    goingComponents_.clear();
    // An object is unhooked from whatever holds it unless that goes too (a hook may have
    // moved it out of its subtree); children go before their parents.
    for (GameObject* o : goingObjects_)
        if (!o->parent_ || !o->parent_->destroyPending_) detach(o);
    unregisterGoing();
    for (auto it = goingObjects_.rbegin(); it != goingObjects_.rend(); ++it) freeSlot(*it);
    goingObjects_.clear();
}

// The created components of the objects going now leave every list together: one pass over each
// list, where one component at a time made a scene's unload quadratic. Entries become holes
// exactly as unregisterComponent leaves them.
void SceneManager::unregisterGoing() {
    std::vector<Component*> going;
    for (GameObject* o : goingObjects_)
        for (auto& c : o->components_)
            if (c->created_) going.push_back(c.get());
    if (going.empty()) return;
    std::sort(going.begin(), going.end());
    auto drop = [&](std::vector<Component*>& list) {
        bool dropped = false;
        for (Component*& c : list)
            if (c && std::binary_search(going.begin(), going.end(), c)) {
                c = nullptr;
                dropped = true;
            }
        return dropped;
    };
    if (drop(registered_)) hasHoles_ = true;
    drop(pendingStart_);
    drop(dispatch_);
    drop(updaters_);
    drop(fixedUpdaters_);
    dispatchDirty_ = true;
}

// Every registered reference field of what stays, and every class-wide component reference,
// that names something going now reads as missing. It runs only when something goes.
void SceneManager::clearReferencesToGoing() {
    for (const auto& slot : slots_) {
        GameObject* o = slot.get();
        if (!o || o->destroyPending_) continue;
        for (const auto& c : o->components_) {
            if (c->going_) continue;
            for (const FieldInfo* f : c->info_->referenceFields()) f->dropGone(*c);
        }
    }
    Registry::instance().dropGoneStatics();
}

// Its components have left the lists already (unregisterGoing).
void SceneManager::freeSlot(GameObject* o) {
    if (services().scheduler) services().scheduler->forget(o->id());
    uint32_t index = o->id_.index;
    slots_[index].reset();
    freeSlots_.push_back(index);
    --liveObjects_;
}

void SceneManager::endOfFrame() {
    // Removed components first, then destroyed objects; hooks may queue more, handled in turn.
    for (size_t i = 0; i < removeQueue_.size(); ++i) {
        Component* c = find(removeQueue_[i]);
        if (!c || c->going_) continue;
        if (c->enabledNotified_) {
            c->enabledNotified_ = false;
            Hooks::disable(*c);
        }
        if (c->created_) {
            Hooks::destroy(*c);
            unregisterComponent(c);
        }
        if (services().scheduler) services().scheduler->forget(c->id());
        c->going_ = true;
        goingComponents_.push_back(c);
    }
    removeQueue_.clear();
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        GameObject* o = find(destroyQueue_[i]);
        if (o && !o->destroyPending_) beginDestroy(o);
    }
    destroyQueue_.clear();
    finishGoing();
    if (requestedIndex_ >= 0) {
        int index = requestedIndex_;
        requestedIndex_ = -1;
        performLoad(index);
    }
}

void SceneManager::performLoad(int index) {
    // The old scene goes whole; persistent objects stay.
    std::vector<GameObject*> old = sceneRoots_;
    for (GameObject* r : old)
        if (find(r->id()) && !r->destroyPending_) beginDestroy(r);
    finishGoing();
    sceneRoots_.clear();
    currentIndex_ = index;
    building_ = true;
    builtRoots_.clear();
    bool ok = builder_ ? builder_(index, *this) : true;
    building_ = false;
    if (!ok) {
        failed_ = true;
        return;
    }
    std::vector<GameObject*> roots = builtRoots_;
    builtRoots_.clear();
    activateBuiltScene(roots);
    // Persistent components hear about the new scene once every new object is created.
    std::vector<ComponentId> listeners;
    for (GameObject* r : persistentRoots_)
        walk(*r, [&](GameObject& o) {
            for (auto& c : o.components_)
                if (c->created_) listeners.push_back(c->id());
        });
    for (ComponentId id : listeners)
        if (Component* c = find(id)) Hooks::sceneLoaded(*c, index);
}

void SceneManager::activateBuiltScene(const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots) {
        if (r->persistent_) continue;  // made persistent while building: already listed
        sceneRoots_.push_back(r);
    }
    activating_ = true;
    for (GameObject* r : roots) {
        if (!find(r->id())) continue;
        r->live_ = true;
        r->refreshActive(true);
    }
    activating_ = false;
}

}  // namespace bh
