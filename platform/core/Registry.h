// The class registry: every component class declares its fields, operations, class-wide
// members and execution order here, so that scene files, buttons, delayed calls by name and
// the autopilot's printing all work from one description.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace bh {

class Component;
class GameObject;

// A field's value, type-erased. Component references carry the component; the printer shows
// them as the path of the object that holds it.
using FieldValue =
    std::variant<std::monostate, bool, int32_t, float, std::string, Vec3, Vec4, GameObject*, Component*,
                 std::vector<GameObject*>, std::vector<Component*>, std::vector<int32_t>, std::vector<float>,
                 std::vector<std::string>, std::vector<Vec3>>;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vector3,  // a Vec3 (the enumerator is not named so, which would hide the type in this scope)
    Color,
    Object,
    ComponentRef,
    ObjectList,
    ComponentList,
    IntList,
    FloatList,
    StringList,
    Vector3List
};

struct FieldInfo {
    std::string name;
    FieldKind kind;
    bool isPublic = true;  // scene files may set only public fields; all are printed
    // For ComponentRef and ComponentList: the referenced class, and how to find it on an object.
    std::type_index refType = typeid(void);
    std::function<Component*(GameObject&)> findOn;
    std::function<FieldValue(const Component&)> get;
    std::function<void(Component&, const FieldValue&)> set;
    // Reference fields only: sets every reference to an object or component that is going
    // to nullptr (list entries too, keeping the list's length and order).
    std::function<void(Component&)> dropGone;
};

// Argument of an operation called by a button or by name.
enum class ArgKind { None, Int, Object };
struct OpArg {
    ArgKind kind = ArgKind::None;
    int32_t intValue = 0;
    GameObject* object = nullptr;  // "the button itself"
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
    bool endsProgram = false;  // the operation quits the game (see ClassBuilder::endsProgram)
};

struct StaticInfo {
    std::string name;
    FieldKind kind;
    std::function<FieldValue()> get;
    std::function<void(const FieldValue&)> set;
    std::function<void()> dropGone;  // class-wide references only, as in FieldInfo
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract bases
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<StaticInfo> statics;
    int order = 0;  // update order; lower runs first
    // The class (or a base below Component) has its own update / fixedUpdate: the frame calls
    // only those, instead of every component's empty hook.
    bool updates = true;
    bool fixedUpdates = true;
    bool onePerObject = false;        // e.g. RigidBody
    const ClassInfo* base = nullptr;  // fields and ops of the base class are inherited

    const FieldInfo* findField(std::string_view n) const;
    const OpInfo* findOp(std::string_view n) const;
    // Fields including the base classes', base first.
    std::vector<const FieldInfo*> allFields() const;
    // The reference fields (with dropGone), base classes' included; worked out once.
    const std::vector<const FieldInfo*>& referenceFields() const;
    bool isA(const ClassInfo& other) const;

private:
    mutable std::vector<const FieldInfo*> referenceFields_;
    mutable bool referencesKnown_ = false;
};

template <class T>
class ClassBuilder;

class Registry {
public:
    static Registry& instance();

    template <class T>
    void add(const char* name, void (*describe)(ClassBuilder<T>&));

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    template <class T>
    const ClassInfo& of() const;
    // Every class, by name.
    std::vector<const ClassInfo*> all() const;
    // Clears the class-wide component references that name a component that is going.
    void dropGoneStatics() const;

    // Registration may run before base classes register (static initialisation order), so
    // base links and orders are settled lazily, at the first lookup.
    void settle() const;

private:
    ClassInfo& insert(const char* name, std::type_index type);
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    std::map<std::type_index, ClassInfo*> byType_;
    struct Pending {
        ClassInfo* info;
        std::type_index baseType;
    };
    mutable std::vector<Pending> pendingBases_;
    template <class T>
    friend class ClassBuilder;
};

// ---------------------------------------------------------------------------------------------

namespace detail {
template <class M>
struct FieldTraits;
template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
};
template <>
struct FieldTraits<int32_t> {
    static constexpr FieldKind kind = FieldKind::Int;
};
template <>
struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
};
template <>
struct FieldTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vector3;
};
template <>
struct FieldTraits<Vec4> {
    static constexpr FieldKind kind = FieldKind::Color;
};
template <>
struct FieldTraits<GameObject*> {
    static constexpr FieldKind kind = FieldKind::Object;
};
template <>
struct FieldTraits<std::vector<GameObject*>> {
    static constexpr FieldKind kind = FieldKind::ObjectList;
};
template <>
struct FieldTraits<std::vector<int32_t>> {
    static constexpr FieldKind kind = FieldKind::IntList;
};
template <>
struct FieldTraits<std::vector<float>> {
    static constexpr FieldKind kind = FieldKind::FloatList;
};
template <>
struct FieldTraits<std::vector<std::string>> {
    static constexpr FieldKind kind = FieldKind::StringList;
};
template <>
struct FieldTraits<std::vector<Vec3>> {
    static constexpr FieldKind kind = FieldKind::Vector3List;
};
template <class T>
struct ComponentPtrVector : std::false_type {};
template <class U>
struct ComponentPtrVector<std::vector<U*>> : std::bool_constant<!std::is_same_v<U, GameObject>> {
    using elem = U;
};
std::string classNameOf(std::type_index type);
}  // namespace detail

enum class Access { Public, Private };

// Describes one class. Used inside BH_REGISTER; see any logic class for an example.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // A plain field (bool, int32_t, float, std::string, Vec3, Vec4 colour, GameObject*,
    // vectors of those) or a reference to a component (U* or std::vector<U*>).
    template <class M>
    ClassBuilder& field(const char* name, M T::*member, Access access = Access::Public) {
        FieldInfo f;
        f.name = name;
        f.isPublic = access == Access::Public;
        if constexpr (std::is_pointer_v<M> && !std::is_same_v<M, GameObject*>) {
            using U = std::remove_pointer_t<M>;
            f.kind = FieldKind::ComponentRef;
            f.refType = typeid(U);
            f.findOn = [](GameObject& o) -> Component* { return findComponent<U>(o); };
            f.get = [member](const Component& c) -> FieldValue {
                return static_cast<Component*>(static_cast<const T&>(c).*member);
            };
            f.set = [member](Component& c, const FieldValue& v) {
                static_cast<T&>(c).*member = dynamic_cast<U*>(std::get<Component*>(v));
            };
            f.dropGone = [member](Component& c) { dropIfGone(static_cast<T&>(c).*member); };
        } else if constexpr (detail::ComponentPtrVector<M>::value) {
            using U = typename detail::ComponentPtrVector<M>::elem;
            f.kind = FieldKind::ComponentList;
            f.refType = typeid(U);
            f.findOn = [](GameObject& o) -> Component* { return findComponent<U>(o); };
            f.get = [member](const Component& c) -> FieldValue {
                std::vector<Component*> out;
                for (U* u : static_cast<const T&>(c).*member) out.push_back(u);
                return out;
            };
            f.set = [member](Component& c, const FieldValue& v) {
                auto& dst = static_cast<T&>(c).*member;
                dst.clear();
                for (Component* x : std::get<std::vector<Component*>>(v)) dst.push_back(dynamic_cast<U*>(x));
            };
            f.dropGone = [member](Component& c) {
                for (U*& u : static_cast<T&>(c).*member) dropIfGone(u);
            };
        } else {
            f.kind = detail::FieldTraits<M>::kind;
            f.get = [member](const Component& c) -> FieldValue { return static_cast<const T&>(c).*member; };
            f.set = [member](Component& c, const FieldValue& v) {
                static_cast<T&>(c).*member = std::get<M>(v);
            };
            if constexpr (std::is_same_v<M, GameObject*>)
                f.dropGone = [member](Component& c) { dropIfGone(static_cast<T&>(c).*member); };
            if constexpr (std::is_same_v<M, std::vector<GameObject*>>)
                f.dropGone = [member](Component& c) {
                    for (GameObject*& o : static_cast<T&>(c).*member) dropIfGone(o);
                };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field behind accessors (for platform parts whose state lives elsewhere, e.g. in Bullet).
    template <class M>
    ClassBuilder& property(const char* name, M (T::*getter)() const, void (T::*setter)(M),
                           Access access = Access::Public) {
        FieldInfo f;
        f.name = name;
        f.isPublic = access == Access::Public;
        f.kind = detail::FieldTraits<M>::kind;
        f.get = [getter](const Component& c) -> FieldValue { return (static_cast<const T&>(c).*getter)(); };
        if (setter)
            f.set = [setter](Component& c, const FieldValue& v) {
                (static_cast<T&>(c).*setter)(std::get<M>(v));
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class M>
    ClassBuilder& readOnly(const char* name, M (T::*getter)() const) {
        return property<M>(name, getter, nullptr, Access::Private);
    }

    ClassBuilder& op(const char* name, void (T::*fn)()) {
        info_.ops.push_back(
            {name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    ClassBuilder& op(const char* name, void (T::*fn)(int32_t)) {
        info_.ops.push_back({name, ArgKind::Int,
                             [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.intValue); }});
        return *this;
    }
    ClassBuilder& op(const char* name, void (T::*fn)(GameObject*)) {
        info_.ops.push_back({name, ArgKind::Object,
                             [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.object); }});
        return *this;
    }
    // Marks the operation registered last as one that quits the game: where a program cannot
    // quit (a page in a browser), buttons that do nothing else are hidden.
    ClassBuilder& endsProgram() {
        info_.ops.back().endsProgram = true;
        return *this;
    }

    // A class-wide (static) member, printed by `print static CLASS`.
    template <class M>
    ClassBuilder& classWide(const char* name, M* member) {
        StaticInfo s;
        s.name = name;
        if constexpr (std::is_pointer_v<M> && !std::is_same_v<M, GameObject*>) {
            // A class-wide reference to a component (e.g. a single instance).
            using U = std::remove_pointer_t<M>;
            s.kind = FieldKind::ComponentRef;
            s.get = [member]() -> FieldValue { return static_cast<Component*>(*member); };
            s.set = [member](const FieldValue& v) { *member = dynamic_cast<U*>(std::get<Component*>(v)); };
            s.dropGone = [member] { dropIfGone(*member); };
        } else {
            s.kind = detail::FieldTraits<M>::kind;
            s.get = [member]() -> FieldValue { return *member; };
            s.set = [member](const FieldValue& v) { *member = std::get<M>(v); };
            if constexpr (std::is_same_v<M, GameObject*>) s.dropGone = [member] { dropIfGone(*member); };
        }
        info_.statics.push_back(std::move(s));
        return *this;
    }

    ClassBuilder& order(int executionOrder) {
        info_.order = executionOrder;
        return *this;
    }
    ClassBuilder& onePerObject() {
        info_.onePerObject = true;
        return *this;
    }
    // Inherit the registered fields and operations of a registered base class.
    template <class B>
    ClassBuilder& base();

private:
    template <class U>
    static Component* findComponent(GameObject& o);
    // A reference to something that is going becomes nullptr.
    template <class U>
    static void dropIfGone(U*& ref);
    ClassInfo& info_;
    friend class Registry;
};

}  // namespace bh

#include "platform/core/GameObject.h"

namespace bh {

template <class T>
template <class U>
Component* ClassBuilder<T>::findComponent(GameObject& o) {
    return o.getComponent<U>();
}

template <class T>
template <class U>
void ClassBuilder<T>::dropIfGone(U*& ref) {
    if constexpr (std::is_same_v<U, GameObject>) {
        if (ref && ref->destroyPending()) ref = nullptr;
    } else {
        if (ref && static_cast<const Component*>(ref)->gone()) ref = nullptr;
    }
}

template <class T>
void Registry::add(const char* name, void (*describe)(ClassBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>);
    ClassInfo& info = insert(name, typeid(T));
    info.updates = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    info.fixedUpdates = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    ClassBuilder<T> b(info);
    describe(b);
}

template <class T>
template <class B>
ClassBuilder<T>& ClassBuilder<T>::base() {
    static_assert(std::is_base_of_v<B, T>);
    Registry::instance().pendingBases_.push_back({&info_, typeid(B)});
    return *this;
}

template <class T>
const ClassInfo& Registry::of() const {
    const ClassInfo* info = find(typeid(T));
    if (!info) throw std::logic_error("class not registered: " + detail::classNameOf(typeid(T)));
    return *info;
}

}  // namespace bh

// Registers class T under its own name. Follow with a block that describes it through `c`:
//   BH_REGISTER(AI) { c.field("timer", &AI::timer).op("startGame", &AI::startGame); }
#define BH_REGISTER(T)                                                  \
    static void bhDescribe_##T(::bh::ClassBuilder<T>& c);               \
    [[maybe_unused]] static const bool bhRegistered_##T =               \
        (::bh::Registry::instance().add<T>(#T, &bhDescribe_##T), true); \
    static void bhDescribe_##T([[maybe_unused]] ::bh::ClassBuilder<T>& c)
