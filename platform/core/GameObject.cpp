// GameObject: activation, hierarchy and component management.
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Hooks.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace bh {

// Keeps an object's place in the tree, its active state and its components in step. Showing,
// hiding and re-parenting all end in refreshActive, which carries the parent's state down the
// subtree and lets notifyActivation deliver the hooks on each object whose state changed. Hooks
// run inside these calls and may change the same lists, so flags are set before a hook is called
// and loops go by index. Removal is only queued with the SceneManager, which also holds the root
// lists.
GameObject::GameObject(SceneManager& scenes, ObjectId id, std::string name)
    : scenes_(scenes), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void GameObject::setTag(std::string tag) {
    tag_ = std::move(tag);
    // Counts calls, not differences: setting the same tag again raises it too.
    ++scenes_.tagEdits_;
}

std::string GameObject::path() const {
    std::string p = name_;
    // Built from the leaf up by prepending: "c" under "b" under "a" becomes "b/c", then "a/b/c".
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to ask, so its scene's live_ stands in; under a hidden parent the new
    // flag is stored but no hook runs.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : live_);
}

// Recomputes the live flag of this subtree and delivers onCreate, onEnable and onDisable.
void GameObject::refreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive && !destroyPending_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Before any hook, so that hooks already see steps_ matching the new state.
        for (auto& c : components_) c->refreshSteps();
        notifyActivation();
    }
    // The hooks run below may add, move or re-parent children: walk by index and start over
    // when the list changed under us. Children already brought up to date change nothing on
    // a second visit, so each hook still runs once.
    for (size_t i = 0; i < children_.size(); ++i) {
        const uint32_t edits = childEdits_;
        children_[i]->refreshActive(activeInHierarchy_);
        // The loop's ++i wraps this to 0, so the walk restarts at the first child.
        if (childEdits_ != edits) i = static_cast<size_t>(-1);
    }
}

void GameObject::notifyActivation() {
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The raw pointer outlives a reallocation of components_ when a hook adds one.
        Component* c = components_[i].get();
        if (activeInHierarchy_ && !c->created_) {
            // Set before the call: an onCreate that hides and shows its own object re-enters here
            // and must not be created twice.
            c->created_ = true;
            scenes_.registerComponent(c);
            Hooks::create(*c);
        }
        // Read after onCreate, which may have disabled the component or hidden the object.
        bool shouldBeEnabled = activeInHierarchy_ && c->enabled_ && c->created_;
        if (shouldBeEnabled != c->enabledNotified_) {
            c->enabledNotified_ = shouldBeEnabled;
            if (shouldBeEnabled)
                Hooks::enable(*c);
            else
                Hooks::disable(*c);
        }
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // Starts at parent itself, so this also refuses making an object its own child.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) {
            logError("setParent: '" + name_ + "' cannot become a child of its own descendant");
            return;
        }
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    // Taken while the old root is still reachable; if the object becomes a root, the last line
    // needs it.
    live_ = root()->live_;
    scenes_.detach(this);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        ++parent->childEdits_;
    } else if (persistent_) {
        scenes_.persistentRoots_.push_back(this);
    } else {
        scenes_.sceneRoots_.push_back(this);
    }
    // Only a new parent changes persistence; an object moved to the top keeps its own, which chose
    // the root list above.
    if (parent && parent->persistent_ != persistent_) {
        auto mark = [v = parent->persistent_](GameObject& o, auto& self) -> void {
            o.persistent_ = v;
            for (GameObject* c : o.children_) self(*c, self);
        };
        mark(*this, mark);
    }
    if (keepWorldPose) transform_.setPositionAndRotation(pos, rot);
    refreshActive(parent ? parent->activeInHierarchy_ : live_);
}

Component* GameObject::getComponent(const ClassInfo& info) const {
    for (const auto& c : components_)
        if (c->info_->isA(info)) return c.get();
    return nullptr;
}

Component* GameObject::addComponent(const ClassInfo& info) {
    if (!info.create) {
        logError("addComponent: class " + info.name + " cannot be created");
        return nullptr;
    }
    if (info.onePerObject && getComponent(info)) {
        logError("addComponent: '" + name_ + "' already has a " + info.name +
                 " (one per object, including one awaiting removal)");
        return nullptr;
    }
    std::unique_ptr<Component> c = info.create();
    c->object_ = this;
    c->info_ = &info;
    c->serial_ = scenes_.nextSerial_++;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (activeInHierarchy_) {
        raw->created_ = true;
        scenes_.registerComponent(raw);
        Hooks::create(*raw);
        // onCreate may have toggled the object and so had onEnable delivered already;
        // enabledNotified_ prevents a second one.
        if (raw->enabled_ && activeInHierarchy_ && !raw->enabledNotified_) {
            raw->enabledNotified_ = true;
            Hooks::enable(*raw);
        }
    }
    return raw;
}

void GameObject::removeComponent(Component* component) {
    if (!component || &component->gameObject() != this || component->removePending_) return;
    component->removePending_ = true;
    // Must follow removePending_, which it reads: updates stop now, though the component stays in
    // the list.
    component->refreshSteps();
    scenes_.removeQueue_.push_back(component->id());
}

}  // namespace bh
