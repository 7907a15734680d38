// GameObject: a named, tagged node of a scene with a transform, children and components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ObjectId.h"
#include "platform/core/Transform.h"

namespace bh {

class SceneManager;

class GameObject {
public:
    GameObject(SceneManager& scenes, ObjectId id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);  // counted in SceneManager::tagEdits()

    // "Show" and "hide": the object's own flag. It is live only when every parent is active too.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;  // nullptr when out of range
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents at once; keeps the world pose when keepWorldPose is set.
    void setParent(GameObject* parent, bool keepWorldPose = true);
    GameObject* root();
    std::string path() const;  // names from the root, joined by '/'

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    Component* getComponent(const ClassInfo& info) const;
    // Adds at once; onCreate runs at once when the object is active in a live scene.
    // Returns nullptr (and reports) when the class allows one per object and one is there.
    template <class T>
    T* addComponent();
    Component* addComponent(const ClassInfo& info);
    // Deferred to the end of the frame; until then the component is still found.
    void removeComponent(Component* component);

    bool persistent() const { return persistent_; }
    // True from its onDestroy until the end of that frame, when it is freed. (destroy() only
    // queues: until the frame ends the object is neither pending nor gone.)
    bool destroyPending() const { return destroyPending_; }
    SceneManager& scenes() const { return scenes_; }

private:
    friend class SceneManager;
    friend class Component;
    void refreshActive(bool parentActive);
    void notifyActivation();

    SceneManager& scenes_;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until its scene is live
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool live_ = false;  // roots only: the object's scene is loaded (not still being built)
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    uint32_t childEdits_ = 0;  // bumped whenever children_ changes, so walks can tell
    std::vector<std::unique_ptr<Component>> components_;
};

// Inline: the frame asks this of every component.
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !removePending_ && object_->activeInHierarchy();
}

inline void Component::refreshSteps() {
    steps_ = started_ && isActiveAndEnabled();
}

inline bool Component::gone() const {
    return going_ || object_->destroyPending_;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (GameObject* c : children_)
        if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto visit = [&](const GameObject& o, auto& self) -> void {
        if (!includeInactive && !o.activeInHierarchy_) return;
        for (const auto& c : o.components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* ch : o.children_) self(*ch, self);
    };
    visit(*this, visit);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace bh

#include "platform/core/Registry.h"

namespace bh {
template <class T>
T* GameObject::addComponent() {
    return static_cast<T*>(addComponent(Registry::instance().of<T>()));
}
}  // namespace bh
