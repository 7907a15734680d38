// Scene loading: prefab expansion, object creation, components and their fields.
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Hooks.h"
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

// One object of the flattened scene: a scene file's own object or one from a prefab. Its text
// lives in the loader's files and arena until the end of the load.
struct ObjectEntry {
    std::string_view id;
    // Points to the loader's own copy of the scene path or to a key of the prefab map. Neither
    // moves during the load, so entries can share the string.
    const std::string* file = nullptr;  // where it was written, for messages
    // Name, tag, active, transform, components (overrides merged): the object as written in a
    // file, or a merged copy; its children, if it has any there, are entries of their own.
    const JsonNode* data = nullptr;
    std::string_view parent;        // id of the parent, empty for a root
    std::string_view scope;         // prefix for local references inside a prefab
    // Stays kNoEntry for a root and also for a parent id that no entry has; createObjects tells
    // the two apart by whether parent is empty. An index is used because specs_ may move its
    // entries while it grows.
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

// Turns one scene file into live objects in two halves. First the JSON is flattened into specs_,
// with prefabs expanded and every id made unique. Then objects, components, fields and object
// settings are made from that list, one pass each. specs_ and byId_ grow in the first half alone,
// so references to entries hold during the second.
class Loader {
public:
    Loader(std::string root, SceneManager& scenes) : root_(std::move(root)), scenes_(scenes) {}

    // Every fault, including one the checks below did not foresee, becomes an error message.
    bool load(const std::string& scenePath, std::string& error) {
        try {
            return loadFile(scenePath, error);
        } catch (const std::exception& e) {
            // at_ holds the scene path or the object last placed, so even an exception from a
            // library call says roughly where in the data it arose.
            error = at_ + (at_.empty() ? "" : ": ") + e.what();
            return false;
        }
    }

private:
    bool loadFile(const std::string& scenePath, std::string& error);
    // Gives all object faults one form, such as "a.json: object 'lamp1': field 'tag': expected a
    // string". setFields relies on the text beginning with the file name to recognise a message
    // that is already complete.
    static std::string fail(const ObjectEntry& s, std::string_view field, const std::string& msg) {
        std::string where = *s.file + ": object '" + std::string(s.id) + "'";
        if (!field.empty()) where += ": field '" + std::string(field) + "'";
        return where + ": " + msg;
    }
    void placeAt(const ObjectEntry& s) { at_.assign(*s.file).append(": object '").append(s.id).append("'"); }
    bool collect(const JsonNode& objects, const std::string* file, std::string_view prefix,
                 std::string_view parent, int prefabDepth, std::string& error);
    // `scope` is the prefix under which "#id" references of this object are looked up first.
    // `parentGiven`: `parent` stands, whatever the object writes.
    bool addObject(const JsonNode& o, const std::string* file, std::string_view prefix,
                   std::string_view parent, int prefabDepth, std::string& error, std::string_view scope = {},
                   bool parentGiven = false);
    bool addInstance(const JsonNode& o, ObjectEntry& s, std::string_view prefix, int prefabDepth,
                     std::string& error);
    const JsonTree* prefab(std::string_view file, const std::string** key, std::string& error);
    // `over` merged into `base` (both objects): objects merge key by key, everything else is
    // replaced, "clips" is replaced whole. `extra` more members are left room for.
    JsonMember* merge(const JsonNode& base, const JsonMember* over, const JsonMember* overEnd, size_t& count,
                      size_t extra = 0);
    // An entry holds a pointer to its node until the end of the load, so a merged node made on the
    // stack has to be copied into the arena first.
    const JsonNode* keepNode(const JsonNode& n) {
        JsonNode* p = arena_.nodes(1);
        new (p) JsonNode(n);
        return p;
    }
    // The joined text lives in the arena, so the view can serve as an entry's id and as a key of
    // byId_ long after the calling function has returned.
    std::string_view join(std::string_view a, std::string_view b, std::string_view c = {}) {
        return arena_.join(a, b, c);
    }
    bool createObjects(std::string& error);
    void create(ObjectEntry& s);
    bool applyObject(ObjectEntry& s, std::string& error);
    bool addComponents(ObjectEntry& s, std::string& error);
    bool setFields(ObjectEntry& s, std::string& error);
    KnownClass& findClass(std::string_view name);
    static FieldTarget findTarget(KnownClass& known, std::string_view field);
    bool parseValue(const ObjectEntry& s, const FieldName& name, const FieldInfo& f, const JsonNode& v,
                    FieldValue& out, std::string& error);
    GameObject* resolve(const ObjectEntry& s, const FieldName& field, const JsonNode& v, std::string& error);
    GameObject* resolveRef(const ObjectEntry& s, const FieldName& field, std::string_view ref,
                           std::string& error);

    std::string root_;
    SceneManager& scenes_;
    // Where the loader is, for the message of a fault that nothing above foresaw.
    std::string at_;
    // A copy owned by the loader, because the entries of the scene file point to it for their
    // messages.
    std::string scenePath_;
    JsonTree scene_;
    // A std::map keeps its nodes in place as it grows. Entries point at its keys and at nodes
    // inside its trees, and a nested prefab may add a file while an outer one is still being
    // walked. std::less<> allows a search by string_view.
    std::map<std::string, JsonTree, std::less<>> prefabs_;  // parsed prefab files by path
    JsonArena arena_;                                       // ids, merged objects
    // Buffer for scoped ids that are looked up and then dropped; reusing it avoids an allocation
    // per reference. Nothing may keep a view of it.
    std::string scratch_;
    std::vector<JsonMember> own_;  // an instance's own fields, while its root is merged
    std::vector<ObjectEntry> specs_;
    // Holds full ids, such as "lamp1.bulb", and positions in specs_ instead of pointers, since the
    // vector may reallocate while objects are collected.
    std::unordered_map<std::string_view, size_t> byId_;
    std::unordered_map<std::string_view, KnownClass> classes_;  // entries stay where they are
};

std::string path(const std::string& root, const std::string& rel) {
    return root.empty() ? rel : root + "/" + rel;
}

// The string under `key`, or "" when it is missing or not a string (the caller reports that).
std::string_view stringOr(const JsonNode& o, std::string_view key) {
    const JsonNode* v = o.find(key);
    return v && v->isString() ? v->str() : std::string_view();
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

// Walks two member lists in step, so both must be sorted by key; the result is sorted too and can
// be merged again. Base {a:1, c:3} with over {b:2, c:4} gives a:1, b:2, c:4 and a count of 3. A
// null in `over` replaces the value and does not remove the key.
JsonMember* Loader::merge(const JsonNode& base, const JsonMember* over, const JsonMember* overEnd,
                          size_t& count, size_t extra) {
    // Room for the case in which no key is shared. The arena gives raw storage, so members are
    // built in place with placement new, and count tells how many there really are.
    JsonMember* out = arena_.members(base.size() + static_cast<size_t>(overEnd - over) + extra);
    size_t n = 0;
    const JsonMember* b = base.membersBegin();
    const JsonMember* bEnd = base.membersEnd();
    for (const JsonMember* o = over; o != overEnd; ++o) {
        while (b != bEnd && b->key < o->key) new (&out[n++]) JsonMember(*b++);
        if (b != bEnd && b->key == o->key) {
            // Nested objects merge the same way, so an override can change one field of one
            // component and keep the rest. With "clips" the lists of both sides are not mixed: the
            // new value stands alone.
            if (o->value.isObject() && b->value.isObject() && o->key != "clips") {
                size_t inner = 0;
                JsonMember* m = merge(b->value, o->value.membersBegin(), o->value.membersEnd(), inner);
                new (&out[n++]) JsonMember{o->key, JsonNode::object(m, inner)};
            } else {
                new (&out[n++]) JsonMember(*o);
            }
            // The base member has been merged or replaced, so it is stepped over; otherwise the
            // key would come out twice.
            ++b;
        } else {
            new (&out[n++]) JsonMember(*o);
        }
    }
    while (b != bEnd) new (&out[n++]) JsonMember(*b++);
    count = n;
    return out;
}

// Runs the passes in order and stops at the first fault. Each pass covers all entries before the
// next begins, because a field may refer to an object or component that is written further down
// the file.
bool Loader::loadFile(const std::string& scenePath, std::string& error) {
    at_ = scenePath;
    scenePath_ = scenePath;
    if (!isConfinedPath(scenePath)) {
        error = scenePath + ": " + kConfined;
        return false;
    }
    if (!readJsonFile(path(root_, scenePath), scene_, error)) return false;
    const JsonNode* objects = scene_.root().find("objects");
    if (!objects || !objects->isArray()) {
        error = scenePath + ": field 'objects': expected a list of objects";
        return false;
    }
    // Prefab instances make a scene hold several times the objects its file lists; its text
    // (about a hundred bytes an object) tells more.
    const size_t expected = std::max(objects->size() * 4, scene_.textSize() / 96);
    specs_.reserve(expected);
    byId_.reserve(expected);
    if (!collect(*objects, &scenePath_, "", "", 0, error)) return false;
    if (!createObjects(error)) return false;
    // Components are added to all objects before any field is set, so a component reference to a
    // later object already finds its target.
    for (ObjectEntry& s : specs_)
        if (!addComponents(s, error)) return false;
    for (ObjectEntry& s : specs_)
        if (!setFields(s, error)) return false;
    // Transform, tag, persistent and active come last, when the components have their fields;
    // setActive therefore acts on a fully filled object.
    for (ObjectEntry& s : specs_)
        if (!applyObject(s, error)) return false;
    return true;
}

// Adds a list of objects that share a file, an id prefix and a default parent. It serves the
// scene's top level and also the children written beside a prefab instance.
bool Loader::collect(const JsonNode& objects, const std::string* file, std::string_view prefix,
                     std::string_view parent, int prefabDepth, std::string& error) {
    for (size_t i = 0; i < objects.size(); ++i) {
        const JsonNode& o = objects[i];
        if (!o.isObject()) {
            error = *file + ": objects[" + std::to_string(i) + "]: expected an object";
            return false;
        }
        if (!addObject(o, file, prefix, parent, prefabDepth, error)) return false;
    }
    return true;
}

// Checks one written object, then adds its entry and those of its children, depth first, so a
// parent comes before its nested children in specs_. An object with "prefab" gets no entry here;
// addInstance calls back with the merged root, which does.
bool Loader::addObject(const JsonNode& o, const std::string* file, std::string_view prefix,
                       std::string_view parent, int prefabDepth, std::string& error, std::string_view scope,
                       bool parentGiven) {
    static constexpr std::string_view kKeys[] = {
        "id",    "name",       "tag",      "active", "parent",    "position",  "rotation",
        "scale", "components", "children", "prefab", "overrides", "persistent"};
    const JsonNode* id = o.find("id");
    if (!id || !id->isString() || id->str().empty()) {
        // There is no id to name the object by, so the message quotes the first 80 characters of
        // its JSON.
        error = *file + ": an object without an 'id' (" + o.toJson().dump().substr(0, 80) + ")";
        return false;
    }
    ObjectEntry s;
    s.id = join(prefix, id->str());
    s.file = file;
    // For an instance's root the two differ: its id takes the outer prefix, while its references
    // look inside the instance first. For other objects the prefix serves as both.
    s.scope = scope.empty() ? prefix : scope;
    placeAt(s);
    // An unknown key is a fault instead of being ignored, so a misspelt "postion" is reported.
    // Comparing size and first letter first makes most mismatches cheap.
    for (const JsonMember* m = o.membersBegin(); m != o.membersEnd(); ++m)
        if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](std::string_view k) {
                return k.size() == m->key.size() && k[0] == m->key[0] && k == m->key;
            })) {
            error = fail(s, m->key, "unknown field");
            return false;
        }
    for (const char* key : {"name", "tag"}) {
        const JsonNode* v = o.find(key);
        if (v && !v->isString()) return error = fail(s, key, "expected a string"), false;
    }
    // Compares full ids, so two instances of a prefab may both hold a "bulb": they become
    // "lamp1.bulb" and "lamp2.bulb". The message names the file of the first holder, which may be
    // another one.
    if (auto first = byId_.find(s.id); first != byId_.end()) {
        error = fail(s, "id", "duplicate id (first in " + *specs_[first->second].file + ")");
        return false;
    }
    const JsonNode* parentRef = o.find("parent");
    if (parentRef && !parentGiven) {
        // rfind with position 0 tests just the start of the string, so this means "begins with #".
        if (!parentRef->isString() || parentRef->str().rfind('#', 0) != 0) {
            error = fail(s, "parent", "expected a reference \"#id\"");
            return false;
        }
        // The parent is looked up under the prefix alone, with no second try on the bare id as
        // field references have. Whether it exists is checked in createObjects, since it may be
        // written later.
        s.parent = join(prefix, parentRef->str().substr(1));
    } else {
        s.parent = parent;
    }

    if (o.find("prefab")) return addInstance(o, s, prefix, prefabDepth, error);

    // The object's own fields; its children become entries of their own.
    const JsonNode* children = o.find("children");
    s.data = &o;
    // A view into the arena, so it outlives the moves of specs_ that adding children can cause.
    const std::string_view selfId = s.id;
    // The current size is the index the entry gets from the push_back on the next line, so the two
    // must stay together and in this order.
    byId_[selfId] = specs_.size();
    specs_.push_back(s);
    if (children) {
        if (!children->isArray()) {
            error = fail(specs_.back(), "children", "expected a list of objects");
            return false;
        }
        for (const JsonNode& c : *children) {
            // By now earlier children may have been added, so back() could be one of them; the
            // entry is found again by its id.
            if (!c.isObject())
                return error = fail(specs_[byId_[selfId]], "children", "expected objects"), false;
            // Children take the scope as their prefix when there is one. The merged root of
            // instance "lamp1" has the outer prefix but the scope "lamp1.", so its child "bulb"
            // becomes "lamp1.bulb".
            if (!addObject(c, file, scope.empty() ? prefix : scope, selfId, prefabDepth, error, scope))
                return false;
        }
    }
    return true;
}

// Returns the parsed file and, through key, the stored path that entries use as their file name.
// nullptr means the read failed and error is set; such a file is not stored.
const JsonTree* Loader::prefab(std::string_view file, const std::string** key, std::string& error) {
    // A scene holds many instances of one prefab: each file is read once per load.
    auto cached = prefabs_.find(file);
    if (cached == prefabs_.end()) {
        JsonTree read;
        if (!readJsonFile(path(root_, std::string(file)), read, error)) return nullptr;
        cached = prefabs_.emplace(std::string(file), std::move(read)).first;
    }
    *key = &cached->first;
    return &cached->second;
}

bool Loader::addInstance(const JsonNode& o, ObjectEntry& s, std::string_view prefix, int prefabDepth,
                         std::string& error) {
    // Depth is 0 for an instance in the scene file and grows by one inside each prefab. An
    // instance at depth 8 is still expanded and one at 9 is refused, which ends the recursion of a
    // prefab that contains itself.
    if (prefabDepth > 8) {
        error = fail(s, "prefab", "prefabs nested more than 8 deep (a prefab that includes itself?)");
        return false;
    }
    const JsonNode& prefabName = *o.find("prefab");
    if (!prefabName.isString() || !isConfinedPath(prefabName.str())) {
        error = fail(s, "prefab", kConfined);
        return false;
    }
    const std::string* prefabFile = nullptr;
    const JsonTree* tree = prefab(prefabName.str(), &prefabFile, error);
    if (!tree) {
        error = fail(s, "prefab", error);
        return false;
    }
    const JsonNode& p = tree->root();
    const JsonNode* objectsNode = p.find("objects");
    if (!p.isObject() || !objectsNode || !objectsNode->isArray() || objectsNode->size() == 0 ||
        !(*objectsNode)[0].isObject()) {
        error = fail(s, "prefab",
                     *prefabFile + ": field 'objects': expected a non-empty list; the first is the root");
        return false;
    }
    // The prefab's first object is the root and takes the instance's id and fields; the
    // others become "instance.inner" and are found by their inner ids from inside.
    const JsonNode& objects = *objectsNode;
    for (size_t i = 1; i < objects.size(); ++i)
        if (!objects[i].isObject())
            return error = fail(s, "prefab",
                                *prefabFile + ": objects[" + std::to_string(i) + "]: expected an object"),
                   false;
    // The root's id as the prefab writes it. The root is renamed to the instance's id, so this old
    // name is needed to recognise siblings that give "#" and this id as their parent.
    const std::string_view rootInner = stringOr(objects[0], "id");
    const JsonNode& instanceId = *o.find("id");
    const std::string_view selfId = join(prefix, instanceId.str());
    // Prefixes stack up: under "street." an instance "lamp1" gives "street.lamp1." to its inner
    // objects, while the root itself is "street.lamp1".
    const std::string_view innerPrefix = join(prefix, instanceId.str(), ".");
    static const JsonNode kNoOverrides = JsonNode::object(nullptr, 0);
    const JsonNode* overridesNode = o.find("overrides");
    const JsonNode& overrides = overridesNode ? *overridesNode : kNoOverrides;
    if (!overrides.isObject()) return error = fail(s, "overrides", "expected {\"innerId\": {...}}"), false;
    for (const JsonMember* m = overrides.membersBegin(); m != overrides.membersEnd(); ++m)
        if (!m->value.isObject())
            return error = fail(s, "overrides." + std::string(m->key), "expected an object of fields"), false;
    const JsonNode* children = o.find("children");
    if (children && !children->isArray())
        return error = fail(s, "children", "expected a list of objects"), false;

    // The root: the prefab's, with the instance's own fields merged in and the instance's id.
    std::vector<JsonMember>& own = own_;
    // The shared buffer can be reused by a nested instance, because merge copies its members into
    // the arena before addObject recurses.
    own.clear();
    // These four keys are about the instance, not the root. If the prefab's root has its own
    // "prefab", "overrides" or "children", they survive the merge, and addObject then expands or
    // adds them in turn.
    for (const JsonMember* m = o.membersBegin(); m != o.membersEnd(); ++m)
        if (m->key != "prefab" && m->key != "overrides" && m->key != "children" && m->key != "parent")
            own.push_back(*m);  // "id" included: it replaces the prefab root's
    size_t count = 0;
    JsonMember* rootMembers = merge(objects[0], own.data(), own.data() + own.size(), count);
    // Only the instance places the root.
    count = static_cast<size_t>(std::remove_if(rootMembers, rootMembers + count,
                                               [](const JsonMember& m) { return m.key == "parent"; }) -
                                rootMembers);
    const JsonNode* rootObj = keepNode(JsonNode::object(rootMembers, count));
    // Takes the outer prefix for the id and the inner one as scope. When the root is itself an
    // instance, this goes through addInstance again, one level deeper and with the same id.
    if (!addObject(*rootObj, prefabFile, prefix, s.parent, prefabDepth + 1, error, innerPrefix)) return false;
    for (size_t i = 1; i < objects.size(); ++i) {
        const JsonNode& written = objects[i];
        const std::string_view innerId = stringOr(written, "id");
        // True when the object names no parent or names the prefab's root. A parent that is not a
        // string gives false, so that addObject sees it and reports the fault.
        auto underRoot = [&](const JsonNode& inner) {
            const JsonNode* up = inner.find("parent");
            if (!up) return true;
            if (!up->isString()) return false;
            std::string_view ref = up->str();
            return !ref.empty() && ref[0] == '#' && ref.substr(1) == rootInner;
        };
        // An object without overrides is used as the prefab file has it.
        const JsonNode* inner = &written;
        // Overrides are matched by inner id, as in {"bulb": {...}}. They are merged before the
        // parent is examined, so an override may also move an object to another parent.
        if (const JsonNode* over = overrides.find(innerId)) {
            size_t n = 0;
            JsonMember* m = merge(written, over->membersBegin(), over->membersEnd(), n);
            inner = keepNode(JsonNode::object(m, n));
        }
        const bool under = underRoot(*inner);
        // For objects under the root, the instance's id is passed as a fixed parent, because the
        // written "#" and root id names no entry after the rename. Others pass an empty parent and
        // have their own reference read under innerPrefix.
        if (!addObject(*inner, prefabFile, innerPrefix, under ? selfId : std::string_view(), prefabDepth + 1,
                       error, innerPrefix, under))
            return false;
    }
    // Children written beside the instance in the scene file.
    return !children || collect(*children, s.file, prefix, selfId, prefabDepth, error);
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

// Creates the parent first by recursion and returns at once for an entry already made, so entries
// may come in any order. The recursion ends because createObjects has ruled out loops.
void Loader::create(ObjectEntry& s) {
    if (s.object) return;
    GameObject* parentObj = nullptr;
    if (s.parentIndex != ObjectEntry::kNoEntry) {
        ObjectEntry& p = specs_[s.parentIndex];
        create(p);
        parentObj = p.object;
    }
    const JsonNode* name = s.data->find("name");
    // An object without a name is called by its full id, such as "lamp1.bulb". That the name is a
    // string was checked in addObject, for merged objects as well.
    s.object = scenes_.createObject(std::string(name ? name->str() : s.id), parentObj);
}

// Keys that are absent leave the created object's own values as they are. The types of tag and
// name were checked when the entry was added; the rest are checked here.
bool Loader::applyObject(ObjectEntry& s, std::string& error) {
    const JsonNode& d = *s.data;
    GameObject& o = *s.object;
    placeAt(s);
    if (const JsonNode* tag = d.find("tag")) o.setTag(std::string(tag->str()));
    Transform& t = o.transform();
    float v[4];
    if (const JsonNode* position = d.find("position")) {
        if (!readFloats(*position, 3, v))
            return error = fail(s, "position", std::string("expected [x, y, z]") + kFloats), false;
        t.localPosition = Vec3(v[0], v[1], v[2]);
    }
    // The number of values picks the form: three are Euler angles in degrees, four are a
    // quaternion that is normalised before use.
    if (const JsonNode* rotation = d.find("rotation")) {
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
    if (const JsonNode* scale = d.find("scale")) {
        if (!readFloats(*scale, 3, v))
            return error = fail(s, "scale", std::string("expected [x, y, z]") + kFloats), false;
        t.localScale = Vec3(v[0], v[1], v[2]);
    }
    if (const JsonNode* persistent = d.find("persistent")) {
        if (!persistent->isBoolean()) return error = fail(s, "persistent", "expected true or false"), false;
        // Only true has an effect; a false is accepted and does nothing.
        if (persistent->asBool()) scenes_.markPersistent(&o);
    }
    if (const JsonNode* active = d.find("active")) {
        if (!active->isBoolean()) return error = fail(s, "active", "expected true or false"), false;
        o.setActive(active->asBool());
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

// Refuses unknown classes, classes without a create function and values that are not objects.
// setFields depends on these checks and does not repeat them.
bool Loader::addComponents(ObjectEntry& s, std::string& error) {
    const JsonNode* comps = s.data->find("components");
    if (!comps) return true;
    if (!comps->isObject()) return error = fail(s, "components", "expected {\"Class\": {fields}}"), false;
    for (const JsonMember* it = comps->membersBegin(); it != comps->membersEnd(); ++it) {
        const std::string name(it->key);
        const ClassInfo* info = findClass(it->key).info;
        if (!info) return error = fail(s, name, "unknown class '" + name + "'"), false;
        if (!info->create) return error = fail(s, name, "class '" + name + "' cannot be created"), false;
        if (!it->value.isObject()) return error = fail(s, name, "expected an object of fields"), false;
        if (!s.object->addComponent(*info)) return error = fail(s, name, "could not be added"), false;
    }
    return true;
}

GameObject* Loader::resolve(const ObjectEntry& s, const FieldName& field, const JsonNode& v,
                            std::string& error) {
    if (!v.isString()) {
        error = fail(s, field.text(), "expected a reference \"#id\" or null");
        return nullptr;
    }
    return resolveRef(s, field, v.str(), error);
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

// Converts one JSON value to the kind the field declares. out is assigned once the whole value has
// been accepted, so a bad list element never leaves a half-filled list.
bool Loader::parseValue(const ObjectEntry& s, const FieldName& name, const FieldInfo& f, const JsonNode& v,
                        FieldValue& out, std::string& error) {
    auto bad = [&](const std::string& expected) {
        error = fail(s, name.text(), "expected " + expected);
        return false;
    };
    static const std::string floats = kFloats;
    float n[4];
    switch (f.kind) {
        case FieldKind::Bool:
            if (!v.isBoolean()) return bad("true or false");
            out = v.asBool();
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
            if (!v.isString()) return bad("a string");
            out = std::string(v.str());
            return true;
        case FieldKind::Vec3:
            if (!readFloats(v, 3, n)) return bad("[x, y, z]" + floats);
            out = Vec3(n[0], n[1], n[2]);
            return true;
        case FieldKind::Color:
            // Four values are tried first, then three with alpha set to 1, so [1, 0, 0] becomes
            // opaque red.
            if (readFloats(v, 4, n))
                out = Vec4(n[0], n[1], n[2], n[3]);
            else if (readFloats(v, 3, n))
                out = Vec4(n[0], n[1], n[2], 1.0f);
            else
                return bad("[r, g, b] or [r, g, b, a]" + floats);
            return true;
        case FieldKind::Object: {
            // The cast gives the null a type, so the value holds an empty object pointer and not
            // an empty component pointer.
            if (v.isNull()) return out = static_cast<GameObject*>(nullptr), true;
            GameObject* o = resolve(s, name, v, error);
            if (!o) return false;
            out = o;
            return true;
        }
        case FieldKind::ComponentRef: {
            if (v.isNull()) return out = static_cast<Component*>(nullptr), true;
            GameObject* o = resolve(s, name, v, error);
            if (!o) return false;
            // The reference names an object, and the component is then picked from it by the
            // field's type; an object without such a component is a fault, not a null.
            Component* c = f.findOn(*o);
            if (!c) {
                const ClassInfo* ref = Registry::instance().find(f.refType);
                error = fail(s, name.text(),
                             std::string(v.str()) + " has no " + (ref ? ref->name : std::string("such")) +
                                 " component");
                return false;
            }
            out = c;
            return true;
        }
        case FieldKind::ObjectList:
        case FieldKind::ComponentList: {
            // Both list kinds share the loop, and the one that matches the field is handed out at
            // the end. Nulls keep their place: ["#a", null] gives two elements, the second of them
            // null.
            if (!v.isArray()) return bad("a list of references");
            std::vector<GameObject*> objs;
            std::vector<Component*> comps;
            for (size_t i = 0; i < v.size(); ++i) {
                // Names the single element, so a bad third reference is reported as
                // "Door.targets[2]" and not just as the list.
                FieldName item = name.item(i);
                if (v[i].isNull()) {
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
                        return error = fail(s, item.text(), std::string(v[i].str()) + " lacks the component"),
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
            if (!v.isArray()) return bad("a list of integers");
            xs.reserve(v.size());
            for (const JsonNode& x : v) {
                int32_t i = 0;
                if (!jsonToInt32(x, i)) return bad("a list of 32-bit integers");
                xs.push_back(i);
            }
            out = std::move(xs);
            return true;
        }
        case FieldKind::FloatList: {
            std::vector<float> xs;
            if (!v.isArray()) return bad("a list of numbers" + floats);
            xs.reserve(v.size());
            for (const JsonNode& x : v) {
                if (!jsonToFloat(x, n[0])) return bad("a list of numbers" + floats);
                xs.push_back(n[0]);
            }
            out = std::move(xs);
            return true;
        }
        case FieldKind::StringList: {
            std::vector<std::string> xs;
            if (!v.isArray()) return bad("a list of strings");
            xs.reserve(v.size());
            for (const JsonNode& x : v) {
                if (!x.isString()) return bad("a list of strings");
                xs.emplace_back(x.str());
            }
            out = std::move(xs);
            return true;
        }
        case FieldKind::Vec3List: {
            std::vector<Vec3> xs;
            if (!v.isArray()) return bad("a list of [x, y, z]" + floats);
            xs.reserve(v.size());
            for (const JsonNode& x : v) {
                if (!readFloats(x, 3, n)) return bad("a list of [x, y, z]" + floats);
                xs.emplace_back(n[0], n[1], n[2]);
            }
            out = std::move(xs);
            return true;
        }
    }
    return bad("a known type");
}

// Fills the components that addComponents has put on the object. Each field goes one of three
// ways: "enabled" to the component itself, a field with a custom parser to that parser, and the
// rest through parseValue and the registered setter.
bool Loader::setFields(ObjectEntry& s, std::string& error) {
    const JsonNode* comps = s.data->find("components");
    if (!comps) return true;
    std::string_view atComponent, atField;
    bool inField = false;
    // What a custom parser's references are resolved for; one small capture, no allocation.
    struct {
        // The resolve callback captures a single reference to this struct instead of several
        // values, and field is updated before each parser call so that messages name the right
        // field.
        Loader* loader;
        const ObjectEntry* entry;
        FieldName field;
    } resolving{this, &s, {}};
    // A fault nothing below foresaw is named by the field it came from; the name is made only then.
    try {
        for (const JsonMember* it = comps->membersBegin(); it != comps->membersEnd(); ++it) {
            KnownClass& known = findClass(it->key);
            const ClassInfo* info = known.info;
            Component* comp = s.object->getComponent(*info);
            LoadContext ctx;
            ctx.self = s.object;
            atComponent = it->key;
            const JsonNode& fields = it->value;
            for (const JsonMember* fit = fields.membersBegin(); fit != fields.membersEnd(); ++fit) {
                atField = fit->key;
                inField = true;
                FieldName field{it->key, fit->key};
                // Handled before the class is asked, so a class member called "enabled" is not
                // reached from scene data.
                if (fit->key == "enabled") {
                    if (!fit->value.isBoolean())
                        return error = fail(s, field.text(), "expected true or false"), false;
                    comp->setEnabled(fit->value.asBool());
                    continue;
                }
                const FieldTarget target = findTarget(known, fit->key);
                if (target.parser) {
                    resolving.field = field;
                    // Made on the first custom field of a component and kept for its later ones;
                    // components without custom parsers skip it.
                    if (!ctx.resolve)
                        ctx.resolve = [&resolving](const std::string& ref, std::string& err) {
                            return resolving.loader->resolveRef(*resolving.entry, resolving.field, ref, err);
                        };
                    std::string err;
                    if (!(*target.parser)(*comp, fit->value.toJson(), ctx, err)) {
                        // A failed reference comes back from resolveRef with file, object and
                        // field already in front, so it is passed on as it is. Other parser
                        // messages get that prefix here.
                        error = err.rfind(*s.file, 0) == 0 ? err : fail(s, field.text(), err);
                        return false;
                    }
                    continue;
                }
                const FieldInfo* f = target.info;
                if (!f) return error = fail(s, field.text(), "unknown field of class " + info->name), false;
                // Having no setter is treated like being private: the data must not name the
                // field, even with the value it already has.
                if (!f->isPublic || !f->set)
                    return error = fail(s, field.text(),
                                        "is not settable from scene data (private or read-only)"),
                           false;
                FieldValue value;
                if (!parseValue(s, field, *f, fit->value, value, error)) return false;
                f->set(*comp, value);
            }
            // Called once per component, after all its fields, and also when it lists none. Later
            // components of the same object, and later objects, may not have their fields yet.
            Hooks::fieldsLoaded(*comp);
        }
    } catch (const std::exception& e) {
        error = inField ? fail(s, std::string(atComponent) + "." + std::string(atField), e.what())
                        : fail(s, "", e.what());
        return false;
    }
    return true;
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
