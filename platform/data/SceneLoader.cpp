// Scene loading: prefab expansion, object creation, components and their fields.
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Hooks.h"
#include "platform/core/Printable.h"
#include "platform/core/SceneManager.h"
#include "platform/data/FieldParsers.h"
#include "platform/data/JsonFile.h"

namespace bh {

using nlohmann::json;

// Checks the shape before reading, so a bad file ends in a message that names the field. When an
// entry of "scenes" is refused, out already holds the name and the entries before it, so out is
// meaningful only after true.
bool loadGameList(const std::string& path, GameList& out, std::string& error) {
    json j;
    if (!readJsonFile(path, j, error)) return false;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty()) {
        error = path + ": field 'scenes': expected a non-empty list of scene files";
        return false;
    }
    // A missing name is fine and becomes an empty string below. A name of another type is caught
    // here because value() would throw on it instead of falling back to the default.
    if (j.contains("name") && !j["name"].is_string()) {
        error = path + ": field 'name': expected a string";
        return false;
    }
    out.name = j.value("name", std::string());
    out.scenes.clear();
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& s = j["scenes"][i];
        // The string test comes first because get<std::string>() throws on another type. The index
        // goes into the message, so a bad second entry is reported as 'scenes[1]'.
        if (!s.is_string() || !isConfinedPath(s.get<std::string>())) {
            error = path + ": field 'scenes[" + std::to_string(i) +
                    "]': expected a file name inside the assets folder (relative, without '..')";
            return false;
        }
        out.scenes.push_back(s.get<std::string>());
    }
    return true;
}

namespace {

// A component field being read, as "Class.field" or "Class.field[i]"; the text is made only
// for a message.
struct FieldName {
    // Both names are views, so making one for each field costs no allocation. Component "Door",
    // field "targets" and index 2 read as "Door.targets[2]".
    std::string_view component;
    std::string_view field;
    // -1 stands for the field as a whole; item() makes the name of one list element, counted from
    // 0.
    int index = -1;
    FieldName item(size_t i) const { return {component, field, static_cast<int>(i)}; }
    std::string text() const {
        std::string t = std::string(component) + "." + std::string(field);
        if (index >= 0) t += "[" + std::to_string(index) + "]";
        return t;
    }
};

// An id or a key quoted in a message: one of megabytes is cut short.
std::string shortened(std::string_view text) {
    constexpr size_t kQuoted = 200;
    return text.size() <= kQuoted
               ? std::string(text)
               : std::string(text.substr(0, kQuoted)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The members of a prefab instance that are its own and not its root's.
constexpr std::string_view kInstanceOnly[] = {"prefab", "overrides", "children", "parent"};

// An object as the scene means it: as written, or a prefab's object with what an instance or an
// override lays over it. Laying `top` over `base` is a merge (objects merge key by key, anything
// else is replaced, "clips" is replaced whole) that is worked out as it is read, so that the
// hundreds of instances of a prefab share its document instead of each copying it.
struct View {
    const json* top = nullptr;   // laid over `base`, or nullptr; both are objects when both are set
    const json* base = nullptr;  // nullptr: nothing there
    // The root of a prefab instance: `top` is the instance, whose "prefab", "overrides" and
    // "children" are its own and not the root's, and the root takes no "parent" from either.
    bool instanceRoot = false;

    View() = default;
    explicit View(const json* only) : base(only) {}
    View(const json* over, const json* under, bool root = false)
        : top(over), base(under), instanceRoot(root) {}

    explicit operator bool() const { return base != nullptr; }
    bool layered() const { return top != nullptr; }
    bool is_object() const { return base && base->is_object(); }

    // The member `key`: a layered view when both layers hold an object there.
    View find(std::string_view key) const {
        if (!base || !base->is_object()) return {};
        if (instanceRoot && key == "parent") return {};
        const json* under = member(*base, key);
        const json* over = top && !(instanceRoot && instanceOnly(key)) ? member(*top, key) : nullptr;
        if (!over) return View(under);
        if (under && over->is_object() && under->is_object() && key != "clips") return View(over, under);
        return View(over);
    }

    // Calls `f(key, member)` for every member in key order, while it returns true; false when
    // `f` stopped it.
    template <class F>
    bool forEach(F&& f) const {
        if (!is_object()) return true;
        auto b = base->begin(), bEnd = base->end();
        auto t = top ? top->begin() : base->end(), tEnd = top ? top->end() : base->end();
        while (b != bEnd || t != tEnd) {
            const bool fromTop = t != tEnd && (b == bEnd || t.key() <= b.key());
            const bool fromBase = b != bEnd && (t == tEnd || b.key() <= t.key());
            const std::string& key = fromTop ? t.key() : b.key();
            const json* over = fromTop && !(instanceRoot && instanceOnly(key)) ? &*t : nullptr;
            const json* under = fromBase ? &*b : nullptr;
            if (fromTop) ++t;
            if (fromBase) ++b;
            if ((instanceRoot && key == "parent") || (!over && !under)) continue;
            View item(under);
            if (over && under && over->is_object() && under->is_object() && key != "clips")
                item = View(over, under);
            else if (over)
                item = View(over);
            if (!f(key, item)) return false;
        }
        return true;
    }

private:
    static const json* member(const json& o, std::string_view key) {
        auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    }
    static bool instanceOnly(std::string_view key) {
        return std::find(std::begin(kInstanceOnly), std::end(kInstanceOnly), key) != std::end(kInstanceOnly);
    }
};

// `over` merged into `base` (both objects), but for the members named in `skip`: objects merge
// key by key, everything else is replaced, "clips" is replaced whole.
void mergeInto(json& base, const json& over, std::span<const std::string_view> skip = {}) {
    for (auto o = over.begin(); o != over.end(); ++o) {
        if (std::find(skip.begin(), skip.end(), o.key()) != skip.end()) continue;
        auto b = base.find(o.key());
        if (b != base.end() && o->is_object() && b->is_object() && o.key() != "clips")
            mergeInto(*b, *o);
        else
            base[o.key()] = *o;
    }
}

// The members an object may have, in the order of `kObjectKeys`.
enum class ObjectKey {
    Id,
    Name,
    Tag,
    Active,
    Parent,
    Position,
    Rotation,
    Scale,
    Components,
    Children,
    Prefab,
    Overrides,
    Persistent,
    Count
};
constexpr std::string_view kObjectKeys[] = {"id",       "name",      "tag",       "active",     "parent",
                                            "position", "rotation",  "scale",     "components", "children",
                                            "prefab",   "overrides", "persistent"};
static_assert(std::size(kObjectKeys) == static_cast<size_t>(ObjectKey::Count));

// One object of the flattened scene: a scene file's own object or one from a prefab. Its text
// lives in the loader's files until the end of the load.
struct ObjectEntry {
    std::string_view id;
    const std::string* file = nullptr;  // where it was written, for messages
    // Where what `data` lays over the prefab's object was written (the file holding the
    // instance or its overrides); nullptr for an object used as written.
    const std::string* overFile = nullptr;
    // Name, tag, active, transform, components (overrides laid over): the object as written in
    // a file, or a prefab's; its children, if it has any there, are entries of their own.
    View data;
    // `data`'s members, found once while its keys are checked: every later step reads them here
    // instead of looking each up again in both layers.
    std::array<View, static_cast<size_t>(ObjectKey::Count)> members{};
    const View& operator[](ObjectKey k) const { return members[static_cast<size_t>(k)]; }
    std::string_view parent;        // id of the parent, empty for a root
    std::string_view scope;         // prefix for local references inside a prefab
    size_t parentIndex = kNoEntry;  // the parent's entry, once the objects are all known
    GameObject* object = nullptr;
    static constexpr size_t kNoEntry = static_cast<size_t>(-1);
};

// Classes and fields named by the scene, worked out once a load: a scene names a few dozen
// classes and fields hundreds of times.
struct FieldTarget {
    // At most one of the two pointers is set. A custom parser wins, and info is looked up when
    // there is none; if both are null, the class has no such field.
    const FieldParser* parser = nullptr;
    const FieldInfo* info = nullptr;
};
struct KnownClass {
    const ClassInfo* info = nullptr;  // nullptr: no such class
    // Searched from front to back, which is enough for the few fields a scene names per class.
    // Names that were not found are kept too, so they are not looked up again.
    std::vector<std::pair<std::string_view, FieldTarget>> fields;
};

class Loader {
public:
    Loader(std::string root, SceneManager& scenes) : root_(std::move(root)), scenes_(scenes) {}

    // Every fault, including one the checks below did not foresee, becomes an error message.
    // Ids, keys and class names in a message are the file's text: its control bytes are escaped
    // before the message can reach a terminal.
    bool load(const std::string& scenePath, std::string& error) {
        bool ok = false;
        try {
            ok = loadFile(scenePath, error);
        } catch (const std::exception& e) {
            const std::string at = where();
            error = at + (at.empty() ? "" : ": ") + e.what();
        }
        if (!ok) error = printable(error);
        return ok;
    }

private:
    bool loadFile(const std::string& scenePath, std::string& error);
    // A fault is named by the file that wrote the faulty field: a field an instance or its
    // overrides lay over a prefab's object is the scene's (or outer prefab's) to mend.
    static std::string fail(const ObjectEntry& s, std::string_view field, const std::string& msg) {
        std::string where = blamed(s, field) + ": object '" + shortened(s.id) + "'";
        if (!field.empty()) where += ": field '" + shortened(field) + "'";
        return where + ": " + msg;
    }
    static const std::string& blamed(const ObjectEntry& s, std::string_view field);
    // Only noted per object: the words are made only for the rare message that needs them.
    void placeAt(const ObjectEntry& s) {
        atFile_ = s.file;
        atObject_ = s.id;
    }
    std::string where() const {
        std::string at = atFile_ ? *atFile_ : std::string();
        if (!atObject_.empty()) at.append(": object '").append(atObject_).append("'");
        return at;
    }
    bool collect(const json& objects, const std::string* file, std::string_view prefix,
                 std::string_view parent, int prefabDepth, std::string& error);
    // `scope` is the prefix under which "#id" references of this object are looked up first.
    // `parentGiven`: `parent` stands, whatever the object writes.
    // `overFile`: where what `o` lays over a prefab's object was written.
    bool addObject(const View& o, const std::string* file, std::string_view prefix, std::string_view parent,
                   int prefabDepth, std::string& error, std::string_view scope = {}, bool parentGiven = false,
                   const std::string* overFile = nullptr);
    bool addInstance(const View& o, ObjectEntry& s, std::string_view prefix, int prefabDepth,
                     std::string& error);
    // Names the first override of an instance that finds no object of its prefab.
    bool unusedOverride(const ObjectEntry& s, const json& overrides, const json& objects,
                        const std::string& prefabFile, std::string& error);
    const json* prefab(std::string_view file, const std::string** key, std::string& error);
    // A merged object kept until the end of the load (entries point into it).
    const json* keep(json&& merged) { return &merged_.emplace_back(std::move(merged)); }
    // The value a view stands for, merged into a copy only when both its layers hold objects.
    const json* merged(const View& v) {
        if (!v.layered()) return v.base;
        json copy = *v.base;
        mergeInto(copy, *v.top,
                  v.instanceRoot ? std::span<const std::string_view>(kInstanceOnly)
                                 : std::span<const std::string_view>());
        if (v.instanceRoot) copy.erase("parent");
        return keep(std::move(copy));
    }
    // Ids are kept whole until the end of the load: the entries and their index point into them.
    // A scene makes thousands of them, so they are written one after another into a few blocks
    // instead of each into an allocation of its own.
    std::string_view join(std::string_view a, std::string_view b, std::string_view c = {}) {
        const size_t n = a.size() + b.size() + c.size();
        if (idSpace_ < n) {
            idSpace_ = std::max(n, kIdBlock);
            idBlocks_.emplace_back(new char[idSpace_]);
            idNext_ = idBlocks_.back().get();
        }
        char* const start = idNext_;
        idNext_ = std::copy(c.begin(), c.end(),
                            std::copy(b.begin(), b.end(), std::copy(a.begin(), a.end(), start)));
        idSpace_ -= n;
        return {start, n};
    }
    bool createObjects(std::string& error);
    void create(ObjectEntry& s);
    bool applyObject(ObjectEntry& s, std::string& error);
    bool addComponents(ObjectEntry& s, std::string& error);
    bool setFields(ObjectEntry& s, std::string& error);
    KnownClass& findClass(std::string_view name);
    static FieldTarget findTarget(KnownClass& known, std::string_view field);
    bool parseValue(const ObjectEntry& s, const FieldName& name, const FieldInfo& f, const json& v,
                    FieldValue& out, std::string& error);
    GameObject* resolve(const ObjectEntry& s, const FieldName& field, const json& v, std::string& error);
    GameObject* resolveRef(const ObjectEntry& s, const FieldName& field, std::string_view ref,
                           std::string& error);

    std::string root_;
    SceneManager& scenes_;
    // Where the loader is, for the message of a fault that nothing above foresaw.
    // Both point into what the loader keeps until the end of the load.
    const std::string* atFile_ = nullptr;
    std::string_view atObject_;
    std::string scenePath_;
    json scene_;
    size_t sceneBytes_ = 0;
    std::map<std::string, json, std::less<>> prefabs_;  // parsed prefab files by path
    std::deque<json> merged_;                           // prefab objects with their overrides
    static constexpr size_t kIdBlock = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> idBlocks_;
    char* idNext_ = nullptr;
    size_t idSpace_ = 0;  // what is left of the last block
    std::string scratch_;
    std::vector<ObjectEntry> specs_;
    // Holds full ids, such as "lamp1.bulb", and positions in specs_ instead of pointers, since the
    // vector may reallocate while objects are collected.
    std::unordered_map<std::string_view, size_t> byId_;
    std::unordered_map<std::string_view, KnownClass> classes_;  // entries stay where they are
};

std::string path(const std::string& root, const std::string& rel) {
    return root.empty() ? rel : root + "/" + rel;
}

// The member `key` of the object `o`; nullptr when missing or when `o` is no object.
const json* member(const json& o, std::string_view key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

std::string_view text(const json& v) {
    return v.get_ref<const std::string&>();
}

// The string under `key`, or "" when it is missing or not a string (the caller reports that).
std::string_view stringOr(const json& o, std::string_view key) {
    const json* v = member(o, key);
    return v && v->is_string() ? text(*v) : std::string_view();
}

constexpr const char* kConfined = "expected a file name inside the assets folder (relative, without '..')";
// A quaternion [x, y, z, w] as written, normalised; one of zero length has no direction.
bool quatFromComponents(const float* v, Quat& out) {
    Quat q(v[3], v[0], v[1], v[2]);
    float length = glm::length(q);
    if (!std::isfinite(length) || length < 1e-6f) return false;
    out = q / length;
    return true;
}

constexpr const char* kFloats = " (numbers up to 3.4e38 in size)";

bool Loader::loadFile(const std::string& scenePath, std::string& error) {
    scenePath_ = scenePath;
    atFile_ = &scenePath_;
    if (!isConfinedPath(scenePath)) {
        error = scenePath + ": " + kConfined;
        return false;
    }
    if (!readJsonFile(path(root_, scenePath), scene_, error, &sceneBytes_)) return false;
    const json* objects = member(scene_, "objects");
    if (!objects || !objects->is_array()) {
        error = scenePath + ": field 'objects': expected a list of objects";
        return false;
    }
    // Prefab instances make a scene hold several times the objects its file lists; its text
    // (about a hundred bytes an object) tells more.
    const size_t expected = std::max(objects->size() * 4, sceneBytes_ / 96);
    specs_.reserve(expected);
    byId_.reserve(expected);
    if (!collect(*objects, &scenePath_, "", "", 0, error)) return false;
    if (!createObjects(error)) return false;
    for (ObjectEntry& s : specs_)
        if (!addComponents(s, error)) return false;
    for (ObjectEntry& s : specs_)
        if (!setFields(s, error)) return false;
    for (ObjectEntry& s : specs_)
        if (!applyObject(s, error)) return false;
    return true;
}

bool Loader::collect(const json& objects, const std::string* file, std::string_view prefix,
                     std::string_view parent, int prefabDepth, std::string& error) {
    for (size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        if (!o.is_object()) {
            error = *file + ": objects[" + std::to_string(i) + "]: expected an object";
            return false;
        }
        if (!addObject(View(&o), file, prefix, parent, prefabDepth, error)) return false;
    }
    return true;
}

bool Loader::addObject(const View& o, const std::string* file, std::string_view prefix,
                       std::string_view parent, int prefabDepth, std::string& error, std::string_view scope,
                       bool parentGiven, const std::string* overFile) {
    const json* id = merged(o.find("id"));
    if (!id || !id->is_string() || text(*id).empty()) {
        error = *file + ": an object without an 'id' (" + merged(o)->dump().substr(0, 80) + ")";
        return false;
    }
    ObjectEntry s;
    s.id = join(prefix, text(*id));
    s.file = file;
    s.overFile = o.layered() ? overFile : nullptr;
    s.data = o;
    s.scope = scope.empty() ? prefix : scope;
    placeAt(s);
    // Prefabs within prefabs multiply: eight files of ten instances each would make 10^8 objects.
    // The count is checked before anything of the object is made, long before memory runs short.
    if (specs_.size() >= kMaxSceneObjects) {
        error = fail(s, "",
                     "the scene " + scenePath_ + " holds more than " + std::to_string(kMaxSceneObjects) +
                         " objects with its prefabs expanded, the most one scene may hold");
        return false;
    }
    const bool known = o.forEach([&](const std::string& key, const View& member) {
        auto k = std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key);
        if (k != std::end(kObjectKeys)) {
            s.members[static_cast<size_t>(k - std::begin(kObjectKeys))] = member;
            return true;
        }
        error = fail(s, key, "unknown field");
        return false;
    });
    if (!known) return false;
    for (ObjectKey key : {ObjectKey::Name, ObjectKey::Tag}) {
        const json* v = merged(s[key]);
        if (v && !v->is_string())
            return error = fail(s, kObjectKeys[static_cast<size_t>(key)], "expected a string"), false;
    }
    if (auto first = byId_.find(s.id); first != byId_.end()) {
        error = fail(s, "id", "duplicate id (first in " + *specs_[first->second].file + ")");
        return false;
    }
    const json* parentRef = merged(s[ObjectKey::Parent]);
    if (parentRef && !parentGiven) {
        if (!parentRef->is_string() || text(*parentRef).rfind('#', 0) != 0) {
            error = fail(s, "parent", "expected a reference \"#id\"");
            return false;
        }
        s.parent = join(prefix, text(*parentRef).substr(1));
    } else {
        s.parent = parent;
    }

    if (s[ObjectKey::Prefab]) return addInstance(o, s, prefix, prefabDepth, error);

    // The object's own fields; its children become entries of their own.
    const json* children = merged(s[ObjectKey::Children]);
    const std::string_view selfId = s.id;
    byId_[selfId] = specs_.size();
    specs_.push_back(s);
    if (children) {
        if (!children->is_array()) {
            error = fail(specs_.back(), "children", "expected a list of objects");
            return false;
        }
        for (const json& c : *children) {
            if (!c.is_object())
                return error = fail(specs_[byId_[selfId]], "children", "expected objects"), false;
            if (!addObject(View(&c), file, scope.empty() ? prefix : scope, selfId, prefabDepth, error, scope))
                return false;
        }
    }
    return true;
}

const json* Loader::prefab(std::string_view file, const std::string** key, std::string& error) {
    // A scene holds many instances of one prefab: each file is read once per load.
    auto cached = prefabs_.find(file);
    if (cached == prefabs_.end()) {
        json read;
        if (!readJsonFile(path(root_, std::string(file)), read, error)) return nullptr;
        cached = prefabs_.emplace(std::string(file), std::move(read)).first;
    }
    *key = &cached->first;
    return &cached->second;
}

bool Loader::addInstance(const View& laid, ObjectEntry& s, std::string_view prefix, int prefabDepth,
                         std::string& error) {
    if (prefabDepth >= kMaxPrefabDepth) {
        error = fail(s, "prefab",
                     "prefabs nested more than " + std::to_string(kMaxPrefabDepth) + " deep below " +
                         scenePath_ + " (a prefab that includes itself?)");
        return false;
    }
    // An instance that is itself a prefab's object with something laid over it (prefabs within
    // prefabs) is merged whole first: its "overrides" and "children" may come from both.
    const json& o = *merged(laid);
    const json& prefabName = *member(o, "prefab");
    if (!prefabName.is_string() || !isConfinedPath(text(prefabName))) {
        error = fail(s, "prefab", kConfined);
        return false;
    }
    const std::string* prefabFile = nullptr;
    const json* tree = prefab(text(prefabName), &prefabFile, error);
    if (!tree) {
        error = fail(s, "prefab", error);
        return false;
    }
    const json& p = *tree;
    const json* objectsNode = member(p, "objects");
    if (!objectsNode || !objectsNode->is_array() || objectsNode->empty() || !(*objectsNode)[0].is_object()) {
        error = fail(s, "prefab",
                     *prefabFile + ": field 'objects': expected a non-empty list; the first is the root");
        return false;
    }
    // The prefab's first object is the root and takes the instance's id and fields; the
    // others become "instance.inner" and are found by their inner ids from inside.
    const json& objects = *objectsNode;
    for (size_t i = 1; i < objects.size(); ++i)
        if (!objects[i].is_object())
            return error = fail(s, "prefab",
                                *prefabFile + ": objects[" + std::to_string(i) + "]: expected an object"),
                   false;
    const std::string_view rootInner = stringOr(objects[0], "id");
    const std::string_view instanceId = text(*member(o, "id"));
    const std::string_view selfId = join(prefix, instanceId);
    const std::string_view innerPrefix = join(prefix, instanceId, ".");
    static const json kNoOverrides = json::object();
    const json* overridesNode = member(o, "overrides");
    const json& overrides = overridesNode ? *overridesNode : kNoOverrides;
    if (!overrides.is_object()) return error = fail(s, "overrides", "expected {\"innerId\": {...}}"), false;
    for (auto m = overrides.begin(); m != overrides.end(); ++m)
        if (!m->is_object())
            return error = fail(s, "overrides." + m.key(), "expected an object of fields"), false;
    const json* children = member(o, "children");
    if (children && !children->is_array())
        return error = fail(s, "children", "expected a list of objects"), false;

    // The root: the prefab's, with the instance's own fields merged in and the instance's id.
    // The instance's "id" is laid over too: it replaces the prefab root's.
    const View rootObj(&o, &objects[0], true);
    if (!addObject(rootObj, prefabFile, prefix, s.parent, prefabDepth + 1, error, innerPrefix, false, s.file))
        return false;
    size_t overridden = 0;  // overrides that found their object; the rest name none
    for (size_t i = 1; i < objects.size(); ++i) {
        const json& written = objects[i];
        const std::string_view innerId = stringOr(written, "id");
        auto underRoot = [&](const View& inner) {
            const json* up = merged(inner.find("parent"));
            if (!up) return true;
            if (!up->is_string()) return false;
            std::string_view ref = text(*up);
            return !ref.empty() && ref[0] == '#' && ref.substr(1) == rootInner;
        };
        // An object without overrides is used as the prefab file has it.
        const json* over = innerId.empty() ? nullptr : member(overrides, innerId);
        overridden += over != nullptr;
        const View inner = over ? View(over, &written) : View(&written);
        const bool under = underRoot(inner);
        if (!addObject(inner, prefabFile, innerPrefix, under ? selfId : std::string_view(), prefabDepth + 1,
                       error, innerPrefix, under, s.file))
            return false;
    }
    // An override that names nothing would be a typo that changes nothing, silently.
    if (overridden != overrides.size()) return unusedOverride(s, overrides, objects, *prefabFile, error);
    // Children written beside the instance in the scene file.
    return !children || collect(*children, s.file, prefix, selfId, prefabDepth, error);
}

bool Loader::unusedOverride(const ObjectEntry& s, const json& overrides, const json& objects,
                            const std::string& prefabFile, std::string& error) {
    const std::string_view rootInner = stringOr(objects[0], "id");
    std::set<std::string_view> inner;
    for (size_t i = 1; i < objects.size(); ++i) inner.insert(stringOr(objects[i], "id"));
    for (auto m = overrides.begin(); m != overrides.end(); ++m) {
        if (inner.count(m.key()) && !m.key().empty()) continue;
        const std::string field = "overrides." + m.key();
        if (!rootInner.empty() && m.key() == rootInner)
            error =
                fail(s, field, "names the root of " + prefabFile + "; set its fields on the instance itself");
        else
            error = fail(s, field, prefabFile + " has no object '" + shortened(m.key()) + "'");
        return false;
    }
    return true;
}

const std::string& Loader::blamed(const ObjectEntry& s, std::string_view field) {
    if (!s.overFile || !s.data.top || field.empty()) return *s.file;
    const json& top = *s.data.top;
    field = field.substr(0, field.find('['));
    const size_t dot = field.find('.');
    const std::string_view head = field.substr(0, dot);
    const std::string_view rest = dot == std::string_view::npos ? std::string_view() : field.substr(dot + 1);
    if (rest.empty() && member(top, head)) return *s.overFile;
    // A component's field, or the component itself: "Class.field" or "Class".
    const json* comps = member(top, "components");
    const json* comp = comps ? member(*comps, head) : nullptr;
    if (comp && (rest.empty() || member(*comp, rest))) return *s.overFile;
    return *s.file;
}

// Links entries by index, proves that every parent exists and that no chain loops, and only then
// creates objects. A fault in the hierarchy therefore leaves no object created.
bool Loader::createObjects(std::string& error) {
    // Parents first, siblings in file order; a cycle or a dangling parent is a fault.
    for (ObjectEntry& s : specs_) {
        if (s.parent.empty()) continue;
        auto up = byId_.find(s.parent);
        if (up != byId_.end()) s.parentIndex = up->second;
    }
    for (ObjectEntry& s : specs_) {
        if (s.parent.empty()) continue;
        if (s.parentIndex == ObjectEntry::kNoEntry) {
            error = fail(s, "parent", "no object with id '" + std::string(s.parent) + "'");
            return false;
        }
        // A walk up that takes more steps than there are objects has gone round a loop; only
        // then is the walk done again to name where the loop closes.
        size_t steps = 0;
        // Without a loop, n objects allow at most n - 1 steps up. With two objects that are each
        // other's parent the walk stops at 3 steps, which is more than 2, so it must have gone
        // round.
        for (size_t p = s.parentIndex; p != ObjectEntry::kNoEntry && steps <= specs_.size(); ++steps)
            p = specs_[p].parentIndex;
        if (steps <= specs_.size()) continue;
        // The loop need not include the object the walk starts from. If c hangs below a, and a and
        // b are each other's parent, the walk from c meets a, b, then a again, and names 'a'.
        std::set<std::string_view> seen{s.id};
        for (std::string_view p = s.parent; !p.empty(); p = specs_[byId_[p]].parent) {
            if (!seen.insert(p).second) {
                error = fail(s, "parent", "the parent chain loops back to '" + std::string(p) + "'");
                return false;
            }
            if (!byId_.count(p)) break;
        }
    }
    for (ObjectEntry& s : specs_) create(s);
    return true;
}

void Loader::create(ObjectEntry& s) {
    if (s.object) return;
    GameObject* parentObj = nullptr;
    if (s.parentIndex != ObjectEntry::kNoEntry) {
        ObjectEntry& p = specs_[s.parentIndex];
        create(p);
        parentObj = p.object;
    }
    const json* name = merged(s[ObjectKey::Name]);
    s.object = scenes_.createObject(name ? name->get<std::string>() : std::string(s.id), parentObj);
}

bool Loader::applyObject(ObjectEntry& s, std::string& error) {
    GameObject& o = *s.object;
    placeAt(s);
    if (const json* tag = merged(s[ObjectKey::Tag])) o.setTag(tag->get<std::string>());
    Transform& t = o.transform();
    float v[4];
    if (const json* position = merged(s[ObjectKey::Position])) {
        if (!readFloats(*position, 3, v))
            return error = fail(s, "position", std::string("expected [x, y, z]") + kFloats), false;
        t.localPosition = Vec3(v[0], v[1], v[2]);
    }
    if (const json* rotation = merged(s[ObjectKey::Rotation])) {
        Quat q;
        if (readFloats(*rotation, 3, v))
            t.localRotation = quatFromEulerDegrees(Vec3(v[0], v[1], v[2]));
        else if (readFloats(*rotation, 4, v) && quatFromComponents(v, q))
            t.localRotation = q;
        else
            return error = fail(s, "rotation",
                                std::string("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w] "
                                            "of non-zero length") +
                                    kFloats),
                   false;
    }
    if (const json* scale = merged(s[ObjectKey::Scale])) {
        if (!readFloats(*scale, 3, v))
            return error = fail(s, "scale", std::string("expected [x, y, z]") + kFloats), false;
        t.localScale = Vec3(v[0], v[1], v[2]);
    }
    if (const json* persistent = merged(s[ObjectKey::Persistent])) {
        if (!persistent->is_boolean()) return error = fail(s, "persistent", "expected true or false"), false;
        if (persistent->get<bool>()) scenes_.markPersistent(&o);
    }
    if (const json* active = merged(s[ObjectKey::Active])) {
        if (!active->is_boolean()) return error = fail(s, "active", "expected true or false"), false;
        o.setActive(active->get<bool>());
    }
    return true;
}

KnownClass& Loader::findClass(std::string_view name) {
    auto [it, added] = classes_.try_emplace(name);
    // The registry is asked once per name, and a failed lookup is stored as well, as a null info.
    if (added) it->second.info = Registry::instance().find(name);
    return it->second;
}

// Looks for a custom parser in the class and then in its bases, so one registered for a base also
// serves derived classes; the nearest class wins. known.info must not be null, which addComponents
// has made sure of. The result is returned by value because the cache may reallocate.
FieldTarget Loader::findTarget(KnownClass& known, std::string_view field) {
    for (const auto& [name, target] : known.fields)
        if (name == field) return target;
    FieldTarget target;
    for (const ClassInfo* c = known.info; c && !target.parser; c = c->base)
        target.parser = findFieldParser(c->name, field);
    if (!target.parser) target.info = known.info->findField(field);
    known.fields.emplace_back(field, target);
    return target;
}

bool Loader::addComponents(ObjectEntry& s, std::string& error) {
    const View& comps = s[ObjectKey::Components];
    if (!comps) return true;
    if (!comps.is_object()) return error = fail(s, "components", "expected {\"Class\": {fields}}"), false;
    return comps.forEach([&](const std::string& name, const View& fields) {
        const ClassInfo* info = findClass(name).info;
        if (!info) return error = fail(s, name, "unknown class '" + name + "'"), false;
        if (!info->create) return error = fail(s, name, "class '" + name + "' cannot be created"), false;
        if (!fields.is_object()) return error = fail(s, name, "expected an object of fields"), false;
        if (!s.object->addComponent(*info)) return error = fail(s, name, "could not be added"), false;
        return true;
    });
}

GameObject* Loader::resolve(const ObjectEntry& s, const FieldName& field, const json& v, std::string& error) {
    if (!v.is_string()) {
        error = fail(s, field.text(), "expected a reference \"#id\" or null");
        return nullptr;
    }
    return resolveRef(s, field, text(v), error);
}

// nullptr here always means a fault with error set, as the objects all exist by now. A JSON null
// is a valid empty reference and has to be handled by the caller before this.
GameObject* Loader::resolveRef(const ObjectEntry& s, const FieldName& field, std::string_view ref,
                               std::string& error) {
    if (ref.rfind('#', 0) != 0) {
        error = fail(s, field.text(), "expected a reference \"#id\" or null");
        return nullptr;
    }
    std::string_view id = ref.substr(1);
    // Inside a prefab, ids are local to the instance: its own objects are found first.
    if (!s.scope.empty()) {
        // With scope "lamp1." the reference "#bulb" is tried as "lamp1.bulb" and, if that is
        // missing, as "bulb". So a prefab can also point to an object of the surrounding scene,
        // but its own object hides one of the same name.
        scratch_.assign(s.scope).append(id);
        auto local = byId_.find(scratch_);
        if (local != byId_.end()) return specs_[local->second].object;
    }
    auto found = byId_.find(id);
    if (found == byId_.end()) {
        error = fail(s, field.text(), "no object with id '" + std::string(id) + "'");
        return nullptr;
    }
    return specs_[found->second].object;
}

bool Loader::parseValue(const ObjectEntry& s, const FieldName& name, const FieldInfo& f, const json& v,
                        FieldValue& out, std::string& error) {
    auto bad = [&](const std::string& expected) {
        error = fail(s, name.text(), "expected " + expected);
        return false;
    };
    static const std::string floats = kFloats;
    float n[4];
    switch (f.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) return bad("true or false");
            out = v.get<bool>();
            return true;
        case FieldKind::Int: {
            int32_t i = 0;
            if (!jsonToInt32(v, i)) return bad("a 32-bit integer");
            out = i;
            return true;
        }
        case FieldKind::Float:
            if (!jsonToFloat(v, n[0])) return bad("a number" + floats);
            out = n[0];
            return true;
        case FieldKind::String:
            if (!v.is_string()) return bad("a string");
            out = v.get<std::string>();
            return true;
        case FieldKind::Vector3:
            if (!readFloats(v, 3, n)) return bad("[x, y, z]" + floats);
            out = Vec3(n[0], n[1], n[2]);
            return true;
        case FieldKind::Color:
            if (readFloats(v, 4, n))
                out = Vec4(n[0], n[1], n[2], n[3]);
            else if (readFloats(v, 3, n))
                out = Vec4(n[0], n[1], n[2], 1.0f);
            else
                return bad("[r, g, b] or [r, g, b, a]" + floats);
            return true;
        case FieldKind::Object: {
            if (v.is_null()) return out = static_cast<GameObject*>(nullptr), true;
            GameObject* o = resolve(s, name, v, error);
            if (!o) return false;
            out = o;
            return true;
        }
        case FieldKind::ComponentRef: {
            if (v.is_null()) return out = static_cast<Component*>(nullptr), true;
            GameObject* o = resolve(s, name, v, error);
            if (!o) return false;
            Component* c = f.findOn(*o);
            if (!c) {
                const ClassInfo* ref = Registry::instance().find(f.refType);
                error = fail(s, name.text(),
                             v.get<std::string>() + " has no " + (ref ? ref->name : std::string("such")) +
                                 " component");
                return false;
            }
            out = c;
            return true;
        }
        case FieldKind::ObjectList:
        case FieldKind::ComponentList: {
            if (!v.is_array()) return bad("a list of references");
            std::vector<GameObject*> objs;
            std::vector<Component*> comps;
            for (size_t i = 0; i < v.size(); ++i) {
                FieldName item = name.item(i);
                if (v[i].is_null()) {
                    objs.push_back(nullptr);
                    comps.push_back(nullptr);
                    continue;
                }
                GameObject* o = resolve(s, item, v[i], error);
                if (!o) return false;
                objs.push_back(o);
                if (f.kind == FieldKind::ComponentList) {
                    Component* c = f.findOn(*o);
                    if (!c)
                        return error = fail(s, item.text(), v[i].get<std::string>() + " lacks the component"),
                               false;
                    comps.push_back(c);
                }
            }
            if (f.kind == FieldKind::ObjectList)
                out = std::move(objs);
            else
                out = std::move(comps);
            return true;
        }
        case FieldKind::IntList: {
            std::vector<int32_t> xs;
            if (!v.is_array()) return bad("a list of integers");
            xs.reserve(v.size());
            for (const json& x : v) {
                int32_t i = 0;
                if (!jsonToInt32(x, i)) return bad("a list of 32-bit integers");
                xs.push_back(i);
            }
            out = std::move(xs);
            return true;
        }
        case FieldKind::FloatList: {
            std::vector<float> xs;
            if (!v.is_array()) return bad("a list of numbers" + floats);
            xs.reserve(v.size());
            for (const json& x : v) {
                if (!jsonToFloat(x, n[0])) return bad("a list of numbers" + floats);
                xs.push_back(n[0]);
            }
            out = std::move(xs);
            return true;
        }
        case FieldKind::StringList: {
            std::vector<std::string> xs;
            if (!v.is_array()) return bad("a list of strings");
            xs.reserve(v.size());
            for (const json& x : v) {
                if (!x.is_string()) return bad("a list of strings");
                xs.push_back(x.get<std::string>());
            }
            out = std::move(xs);
            return true;
        }
        case FieldKind::Vector3List: {
            std::vector<Vec3> xs;
            if (!v.is_array()) return bad("a list of [x, y, z]" + floats);
            xs.reserve(v.size());
            for (const json& x : v) {
                if (!readFloats(x, 3, n)) return bad("a list of [x, y, z]" + floats);
                xs.emplace_back(n[0], n[1], n[2]);
            }
            out = std::move(xs);
            return true;
        }
    }
    return bad("a known type");
}

bool Loader::setFields(ObjectEntry& s, std::string& error) {
    const View& comps = s[ObjectKey::Components];
    if (!comps) return true;
    std::string_view atComponent, atField;
    bool inField = false;
    // What a custom parser's references are resolved for; one small capture, no allocation.
    struct {
        Loader* loader;
        const ObjectEntry* entry;
        FieldName field;
    } resolving{this, &s, {}};
    // A fault nothing below foresaw is named by the field it came from; the name is made only then.
    try {
        return comps.forEach([&](const std::string& className, const View& fields) {
            KnownClass& known = findClass(className);
            const ClassInfo* info = known.info;
            Component* comp = s.object->getComponent(*info);
            LoadContext ctx;
            ctx.self = s.object;
            atComponent = className;
            const bool set = fields.forEach([&](const std::string& fieldName, const View& laid) {
                atField = fieldName;
                inField = true;
                FieldName field{className, fieldName};
                const json& v = *merged(laid);
                if (fieldName == "enabled") {
                    if (!v.is_boolean())
                        return error = fail(s, field.text(), "expected true or false"), false;
                    comp->setEnabled(v.get<bool>());
                    return true;
                }
                const FieldTarget target = findTarget(known, fieldName);
                if (target.parser) {
                    resolving.field = field;
                    if (!ctx.resolve)
                        ctx.resolve = [&resolving](const std::string& ref, std::string& err) {
                            return resolving.loader->resolveRef(*resolving.entry, resolving.field, ref, err);
                        };
                    std::string err;
                    if (!(*target.parser)(*comp, v, ctx, err)) {
                        error = err.rfind(*s.file, 0) == 0 ? err : fail(s, field.text(), err);
                        return false;
                    }
                    return true;
                }
                const FieldInfo* f = target.info;
                if (!f) return error = fail(s, field.text(), "unknown field of class " + info->name), false;
                if (!f->isPublic || !f->set)
                    return error = fail(s, field.text(),
                                        "is not settable from scene data (private or read-only)"),
                           false;
                FieldValue value;
                if (!parseValue(s, field, *f, v, value, error)) return false;
                f->set(*comp, value);
                return true;
            });
            if (!set) return false;
            inField = false;
            if (const ComponentCheck* check = findComponentCheck(className)) {
                std::string err;
                if (!(*check)(*comp, root_, err)) return error = fail(s, className, err), false;
            }
            Hooks::fieldsLoaded(*comp);
            return true;
        });
    } catch (const std::exception& e) {
        error = inField ? fail(s, std::string(atComponent) + "." + std::string(atField), e.what())
                        : fail(s, "", e.what());
        return false;
    }
}

}  // namespace

// The loader lives for one call, so parsed prefabs and looked-up classes are not carried over to
// the next scene. A fault in a late pass is found after objects have been created, so scenes may
// already hold them when this returns false.
bool buildScene(const std::string& assetsRoot, const std::string& scenePath, SceneManager& scenes,
                std::string& error) {
    Loader loader(assetsRoot, scenes);
    return loader.load(scenePath, error);
}

}  // namespace bh
