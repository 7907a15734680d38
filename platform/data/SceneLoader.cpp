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
#include "platform/core/SceneManager.h"
#include "platform/data/FieldParsers.h"
#include "platform/data/JsonFile.h"

namespace bh {

using nlohmann::json;

bool loadGameList(const std::string& path, GameList& out, std::string& error) {
    json j;
    if (!readJsonFile(path, j, error)) return false;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty()) {
        error = path + ": field 'scenes': expected a non-empty list of scene files";
        return false;
    }
    if (j.contains("name") && !j["name"].is_string()) {
        error = path + ": field 'name': expected a string";
        return false;
    }
    out.name = j.value("name", std::string());
    out.scenes.clear();
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& s = j["scenes"][i];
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
    const std::string& component;
    const std::string& field;
    int index = -1;
    FieldName item(size_t i) const { return {component, field, static_cast<int>(i)}; }
    std::string text() const {
        std::string t = component + "." + field;
        if (index >= 0) t += "[" + std::to_string(index) + "]";
        return t;
    }
};

// One object of the flattened scene: a scene file's own object or one from a prefab.
struct ObjectEntry {
    std::string id;
    std::string file;  // where it was written, for messages
    // Name, tag, active, transform, components (overrides merged): the object as written in
    // a file the loader holds, or a merged copy of its own.
    const json* written = nullptr;
    json merged;
    const json& data() const { return written ? *written : merged; }
    std::string parent;  // id of the parent, empty for a root
    std::string scope;   // prefix for local references inside a prefab
    GameObject* object = nullptr;
};

class Loader {
public:
    Loader(std::string root, SceneManager& scenes) : root_(std::move(root)), scenes_(scenes) {}

    // Every fault, including one the checks below did not foresee, becomes an error message.
    bool load(const std::string& scenePath, std::string& error) {
        try {
            return loadFile(scenePath, error);
        } catch (const std::exception& e) {
            error = at_ + (at_.empty() ? "" : ": ") + e.what();
            return false;
        }
    }

private:
    bool loadFile(const std::string& scenePath, std::string& error);
    std::string fail(const ObjectEntry& s, const std::string& field, const std::string& msg) const {
        std::string where = s.file + ": object '" + s.id + "'";
        if (!field.empty()) where += ": field '" + field + "'";
        return where + ": " + msg;
    }
    // `lasting`: the objects belong to a file the loader holds until the end of the load.
    bool collect(const json& objects, const std::string& file, const std::string& prefix,
                 const std::string& parent, int prefabDepth, std::string& error, bool lasting);
    // `scope` is the prefix under which "#id" references of this object are looked up first.
    // `own`: `o` is this merged copy, which the entry may take over instead of copying it.
    bool addObject(const json& o, const std::string& file, const std::string& prefix,
                   const std::string& parent, int prefabDepth, std::string& error, std::string scope = {},
                   bool lasting = false, bool parentGiven = false, json* own = nullptr);
    bool createObjects(std::string& error);
    bool applyObject(ObjectEntry& s, std::string& error);
    bool addComponents(ObjectEntry& s, std::string& error);
    bool setFields(ObjectEntry& s, std::string& error);
    bool parseValue(const ObjectEntry& s, const FieldName& name, const FieldInfo& f, const json& v,
                    FieldValue& out, std::string& error);
    GameObject* resolve(const ObjectEntry& s, const FieldName& field, const json& v, std::string& error);

    std::string root_;
    SceneManager& scenes_;
    // Where the loader is, for the message of a fault that nothing above foresaw.
    std::string at_;
    std::vector<ObjectEntry> specs_;
    std::unordered_map<std::string, size_t> byId_;
    std::map<std::string, json> prefabs_;  // parsed prefab files by path
};

std::string path(const std::string& root, const std::string& rel) {
    return root.empty() ? rel : root + "/" + rel;
}

// The string under `key`, or "" when it is missing or not a string (the caller reports that).
std::string stringOr(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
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

// Merges `over` into `base`: objects merge key by key, everything else is replaced.
void mergeInto(json& base, const json& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it.value().is_object() && base.contains(it.key()) && base[it.key()].is_object() &&
            it.key() != "clips")
            mergeInto(base[it.key()], it.value());
        else
            base[it.key()] = it.value();
    }
}

bool Loader::loadFile(const std::string& scenePath, std::string& error) {
    at_ = scenePath;
    if (!isConfinedPath(scenePath)) {
        error = scenePath + ": " + kConfined;
        return false;
    }
    json j;
    if (!readJsonFile(path(root_, scenePath), j, error)) return false;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        error = scenePath + ": field 'objects': expected a list of objects";
        return false;
    }
    if (!collect(j["objects"], scenePath, "", "", 0, error, true)) return false;
    if (!createObjects(error)) return false;
    for (ObjectEntry& s : specs_)
        if (!addComponents(s, error)) return false;
    for (ObjectEntry& s : specs_)
        if (!setFields(s, error)) return false;
    for (ObjectEntry& s : specs_)
        if (!applyObject(s, error)) return false;
    return true;
}

bool Loader::collect(const json& objects, const std::string& file, const std::string& prefix,
                     const std::string& parent, int prefabDepth, std::string& error, bool lasting) {
    for (size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        if (!o.is_object()) {
            error = file + ": objects[" + std::to_string(i) + "]: expected an object";
            return false;
        }
        if (!addObject(o, file, prefix, parent, prefabDepth, error, {}, lasting)) return false;
    }
    return true;
}

bool Loader::addObject(const json& o, const std::string& file, const std::string& prefix,
                       const std::string& parent, int prefabDepth, std::string& error, std::string scope,
                       bool lasting, bool parentGiven, json* own) {
    static constexpr std::string_view kKeys[] = {
        "id",    "name",       "tag",      "active", "parent",    "position",  "rotation",
        "scale", "components", "children", "prefab", "overrides", "persistent"};
    if (!o.contains("id") || !o["id"].is_string() || o["id"].get<std::string>().empty()) {
        error = file + ": an object without an 'id' (" + o.dump().substr(0, 80) + ")";
        return false;
    }
    ObjectEntry s;
    s.id = prefix + o["id"].get<std::string>();
    s.file = file;
    s.scope = scope.empty() ? prefix : scope;
    at_ = s.file + ": object '" + s.id + "'";
    for (auto it = o.begin(); it != o.end(); ++it)
        if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys)) {
            error = fail(s, it.key(), "unknown field");
            return false;
        }
    for (const char* key : {"name", "tag"})
        if (o.contains(key) && !o[key].is_string()) return error = fail(s, key, "expected a string"), false;
    if (byId_.count(s.id)) {
        error = fail(s, "id", "duplicate id (first in " + specs_[byId_[s.id]].file + ")");
        return false;
    }
    if (o.contains("parent") && !parentGiven) {
        if (!o["parent"].is_string() || o["parent"].get<std::string>().rfind('#', 0) != 0) {
            error = fail(s, "parent", "expected a reference \"#id\"");
            return false;
        }
        s.parent = prefix + o["parent"].get<std::string>().substr(1);
    } else {
        s.parent = parent;
    }

    if (o.contains("prefab")) {
        if (prefabDepth > 8) {
            error = fail(s, "prefab", "prefabs nested more than 8 deep (a prefab that includes itself?)");
            return false;
        }
        if (!o["prefab"].is_string() || !isConfinedPath(o["prefab"].get<std::string>())) {
            error = fail(s, "prefab", kConfined);
            return false;
        }
        std::string prefabFile = o["prefab"].get<std::string>();
        // A scene holds many instances of one prefab: each file is read once per load.
        auto cached = prefabs_.find(prefabFile);
        if (cached == prefabs_.end()) {
            json read;
            if (!readJsonFile(path(root_, prefabFile), read, error)) {
                error = fail(s, "prefab", error);
                return false;
            }
            cached = prefabs_.emplace(prefabFile, std::move(read)).first;
        }
        const json& p = cached->second;
        if (!p.is_object() || !p.contains("objects") || !p["objects"].is_array() || p["objects"].empty() ||
            !p["objects"][0].is_object()) {
            error = fail(s, "prefab",
                         prefabFile + ": field 'objects': expected a non-empty list; the first is the root");
            return false;
        }
        // The prefab's first object is the root and takes the instance's id and fields; the
        // others become "instance.inner" and are found by their inner ids from inside.
        const json& objects = p["objects"];
        for (size_t i = 1; i < objects.size(); ++i)
            if (!objects[i].is_object())
                return error = fail(s, "prefab",
                                    prefabFile + ": objects[" + std::to_string(i) + "]: expected an object"),
                       false;
        std::string rootInner = stringOr(objects[0], "id");
        std::string instanceId = o["id"].get<std::string>();
        std::string innerPrefix = prefix + instanceId + ".";
        static const json kNoOverrides = json::object();
        const json& overrides = o.contains("overrides") ? o["overrides"] : kNoOverrides;
        if (!overrides.is_object())
            return error = fail(s, "overrides", "expected {\"innerId\": {...}}"), false;
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            if (!it.value().is_object())
                return error = fail(s, "overrides." + it.key(), "expected an object of fields"), false;
        if (o.contains("children") && !o["children"].is_array())
            return error = fail(s, "children", "expected a list of objects"), false;
        json rootObj = objects[0];
        json own = json::object();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != "prefab" && it.key() != "overrides" && it.key() != "id" &&
                it.key() != "children" && it.key() != "parent")
                own[it.key()] = it.value();
        mergeInto(rootObj, own);
        rootObj["id"] = instanceId;
        rootObj.erase("parent");
        if (!addObject(rootObj, prefabFile, prefix, s.parent, prefabDepth + 1, error, innerPrefix, false,
                       false, &rootObj))
            return false;
        for (size_t i = 1; i < objects.size(); ++i) {
            const json& written = objects[i];
            std::string innerId = stringOr(written, "id");
            auto underRoot = [&](const json& inner) {
                return !inner.contains("parent") || inner["parent"] == "#" + rootInner;
            };
            // An object without overrides is used as the prefab file has it.
            bool ok = true;
            if (overrides.contains(innerId)) {
                json inner = written;
                mergeInto(inner, overrides[innerId]);
                bool under = underRoot(inner);
                ok = addObject(inner, prefabFile, innerPrefix, under ? prefix + instanceId : std::string(),
                               prefabDepth + 1, error, innerPrefix, false, under, &inner);
            } else {
                bool under = underRoot(written);
                ok = addObject(written, prefabFile, innerPrefix, under ? prefix + instanceId : std::string(),
                               prefabDepth + 1, error, innerPrefix, true, under);
            }
            if (!ok) return false;
        }
        // Children written beside the instance in the scene file.
        if (o.contains("children") &&
            !collect(o["children"], file, prefix, prefix + instanceId, prefabDepth, error, lasting))
            return false;
        return true;
    }

    // The object's own fields; its children become entries of their own (copying them here
    // too would copy every subtree once per ancestor).
    json ownChildren;
    const json* children = o.contains("children") ? &o["children"] : nullptr;
    if (lasting) {
        s.written = &o;
    } else if (own) {
        if (children) {
            ownChildren = std::move((*own)["children"]);
            children = &ownChildren;
            own->erase("children");
        }
        s.merged = std::move(*own);
    } else {
        s.merged = json::object();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != "children") s.merged[it.key()] = it.value();
    }
    byId_[s.id] = specs_.size();
    specs_.push_back(std::move(s));
    std::string selfId = specs_.back().id;
    if (children) {
        if (!children->is_array()) {
            error = fail(specs_.back(), "children", "expected a list of objects");
            return false;
        }
        for (const json& c : *children) {
            if (!c.is_object())
                return error = fail(specs_[byId_[selfId]], "children", "expected objects"), false;
            if (!addObject(c, file, scope.empty() ? prefix : scope, selfId, prefabDepth, error, scope,
                           lasting))
                return false;
        }
    }
    return true;
}

bool Loader::createObjects(std::string& error) {
    // Parents first, siblings in file order; a cycle or a dangling parent is a fault.
    for (ObjectEntry& s : specs_) {
        if (s.parent.empty()) continue;
        if (!byId_.count(s.parent)) {
            error = fail(s, "parent", "no object with id '" + s.parent + "'");
            return false;
        }
        // A walk up that takes more steps than there are objects has gone round a loop; only
        // then is the walk done again to name where the loop closes.
        size_t steps = 0;
        for (const std::string* p = &s.parent; !p->empty() && steps <= specs_.size(); ++steps) {
            auto up = byId_.find(*p);
            if (up == byId_.end()) break;
            p = &specs_[up->second].parent;
        }
        if (steps <= specs_.size()) continue;
        std::set<std::string> seen{s.id};
        for (std::string p = s.parent; !p.empty(); p = specs_[byId_[p]].parent) {
            if (!seen.insert(p).second) {
                error = fail(s, "parent", "the parent chain loops back to '" + p + "'");
                return false;
            }
            if (!byId_.count(p)) break;
        }
    }
    std::function<void(ObjectEntry&)> create = [&](ObjectEntry& s) {
        if (s.object) return;
        GameObject* parentObj = nullptr;
        if (!s.parent.empty()) {
            ObjectEntry& p = specs_[byId_[s.parent]];
            create(p);
            parentObj = p.object;
        }
        s.object = scenes_.createObject(
            s.data().contains("name") ? s.data()["name"].get<std::string>() : s.id, parentObj);
    };
    for (ObjectEntry& s : specs_) create(s);
    return true;
}

bool Loader::applyObject(ObjectEntry& s, std::string& error) {
    const json& d = s.data();
    GameObject& o = *s.object;
    at_ = s.file + ": object '" + s.id + "'";
    if (d.contains("tag")) o.setTag(d["tag"].get<std::string>());
    Transform& t = o.transform();
    float v[4];
    if (d.contains("position")) {
        if (!readFloats(d["position"], 3, v))
            return error = fail(s, "position", std::string("expected [x, y, z]") + kFloats), false;
        t.localPosition = Vec3(v[0], v[1], v[2]);
    }
    if (d.contains("rotation")) {
        Quat q;
        if (readFloats(d["rotation"], 3, v))
            t.localRotation = quatFromEulerDegrees(Vec3(v[0], v[1], v[2]));
        else if (readFloats(d["rotation"], 4, v) && quatFromComponents(v, q))
            t.localRotation = q;
        else
            return error = fail(s, "rotation",
                                std::string("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w] "
                                            "of non-zero length") +
                                    kFloats),
                   false;
    }
    if (d.contains("scale")) {
        if (!readFloats(d["scale"], 3, v))
            return error = fail(s, "scale", std::string("expected [x, y, z]") + kFloats), false;
        t.localScale = Vec3(v[0], v[1], v[2]);
    }
    if (d.contains("persistent")) {
        if (!d["persistent"].is_boolean())
            return error = fail(s, "persistent", "expected true or false"), false;
        if (d["persistent"].get<bool>()) scenes_.markPersistent(&o);
    }
    if (d.contains("active")) {
        if (!d["active"].is_boolean()) return error = fail(s, "active", "expected true or false"), false;
        o.setActive(d["active"].get<bool>());
    }
    return true;
}

bool Loader::addComponents(ObjectEntry& s, std::string& error) {
    if (!s.data().contains("components")) return true;
    const json& comps = s.data()["components"];
    if (!comps.is_object()) return error = fail(s, "components", "expected {\"Class\": {fields}}"), false;
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        const ClassInfo* info = Registry::instance().find(it.key());
        if (!info) return error = fail(s, it.key(), "unknown class '" + it.key() + "'"), false;
        if (!info->create)
            return error = fail(s, it.key(), "class '" + it.key() + "' cannot be created"), false;
        if (!it.value().is_object()) return error = fail(s, it.key(), "expected an object of fields"), false;
        if (!s.object->addComponent(*info)) return error = fail(s, it.key(), "could not be added"), false;
    }
    return true;
}

GameObject* Loader::resolve(const ObjectEntry& s, const FieldName& field, const json& v, std::string& error) {
    if (!v.is_string() || v.get_ref<const std::string&>().rfind('#', 0) != 0) {
        error = fail(s, field.text(), "expected a reference \"#id\" or null");
        return nullptr;
    }
    std::string id = v.get_ref<const std::string&>().substr(1);
    // Inside a prefab, ids are local to the instance: its own objects are found first.
    if (!s.scope.empty()) {
        auto local = byId_.find(s.scope + id);
        if (local != byId_.end()) return specs_[local->second].object;
    }
    auto found = byId_.find(id);
    if (found == byId_.end()) {
        error = fail(s, field.text(), "no object with id '" + id + "'");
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
        case FieldKind::Vec3:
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
                out = objs;
            else
                out = comps;
            return true;
        }
        case FieldKind::IntList: {
            std::vector<int32_t> xs;
            if (!v.is_array()) return bad("a list of integers");
            for (const json& x : v) {
                int32_t i = 0;
                if (!jsonToInt32(x, i)) return bad("a list of 32-bit integers");
                xs.push_back(i);
            }
            out = xs;
            return true;
        }
        case FieldKind::FloatList: {
            std::vector<float> xs;
            if (!v.is_array()) return bad("a list of numbers" + floats);
            for (const json& x : v) {
                if (!jsonToFloat(x, n[0])) return bad("a list of numbers" + floats);
                xs.push_back(n[0]);
            }
            out = xs;
            return true;
        }
        case FieldKind::StringList: {
            std::vector<std::string> xs;
            if (!v.is_array()) return bad("a list of strings");
            for (const json& x : v) {
                if (!x.is_string()) return bad("a list of strings");
                xs.push_back(x.get<std::string>());
            }
            out = xs;
            return true;
        }
        case FieldKind::Vec3List: {
            std::vector<Vec3> xs;
            if (!v.is_array()) return bad("a list of [x, y, z]" + floats);
            for (const json& x : v) {
                if (!readFloats(x, 3, n)) return bad("a list of [x, y, z]" + floats);
                xs.emplace_back(n[0], n[1], n[2]);
            }
            out = xs;
            return true;
        }
    }
    return bad("a known type");
}

bool Loader::setFields(ObjectEntry& s, std::string& error) {
    if (!s.data().contains("components")) return true;
    const std::string* atComponent = nullptr;
    const std::string* atField = nullptr;
    // A fault nothing below foresaw is named by the field it came from; the name is made only then.
    try {
        for (auto it = s.data()["components"].begin(); it != s.data()["components"].end(); ++it) {
            const ClassInfo* info = Registry::instance().find(it.key());
            Component* comp = s.object->getComponent(*info);
            LoadContext ctx;
            ctx.self = s.object;
            atComponent = &it.key();
            for (auto fit = it.value().begin(); fit != it.value().end(); ++fit) {
                atField = &fit.key();
                FieldName field{it.key(), fit.key()};
                if (fit.key() == "enabled") {
                    if (!fit.value().is_boolean())
                        return error = fail(s, field.text(), "expected true or false"), false;
                    comp->setEnabled(fit.value().get<bool>());
                    continue;
                }
                const FieldParser* parser = nullptr;
                for (const ClassInfo* c = info; c && !parser; c = c->base)
                    parser = findFieldParser(c->name, fit.key());
                if (parser) {
                    ctx.resolve = [&, field](const std::string& ref, std::string& err) {
                        return resolve(s, field, json(ref), err);
                    };
                    std::string err;
                    if (!(*parser)(*comp, fit.value(), ctx, err)) {
                        error = err.rfind(s.file, 0) == 0 ? err : fail(s, field.text(), err);
                        return false;
                    }
                    continue;
                }
                const FieldInfo* f = info->findField(fit.key());
                if (!f) return error = fail(s, field.text(), "unknown field of class " + info->name), false;
                if (!f->isPublic || !f->set)
                    return error = fail(s, field.text(),
                                        "is not settable from scene data (private or read-only)"),
                           false;
                FieldValue value;
                if (!parseValue(s, field, *f, fit.value(), value, error)) return false;
                f->set(*comp, value);
            }
        }
    } catch (const std::exception& e) {
        error = atField ? fail(s, *atComponent + "." + *atField, e.what()) : fail(s, "", e.what());
        return false;
    }
    return true;
}

}  // namespace

bool buildScene(const std::string& assetsRoot, const std::string& scenePath, SceneManager& scenes,
                std::string& error) {
    Loader loader(assetsRoot, scenes);
    return loader.load(scenePath, error);
}

}  // namespace bh
