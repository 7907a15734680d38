// Printing of objects and class-wide members as one-line JSON.
#include "platform/data/ObjectPrinter.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace bh {

using ojson = nlohmann::ordered_json;

namespace {

// Floats print in their shortest faithful form (0.1, not 0.10000000149011612), to `digits`
// significant digits.
ojson num(float f, int digits) {
    // JSON has no NaN or infinity, so these print as null.
    if (!std::isfinite(f)) return nullptr;
    char buf[32];
    // Going through text drops the tail a float gains when widened: 0.1f at 7 digits becomes
    // "0.1", which reads back as the double nearest 0.1 and so prints short.
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
    double d = std::strtod(buf, nullptr);
    // Whole values print without a fraction, 3 and not 3.0. The bound keeps the cast well within
    // int64_t; larger ones stay doubles.
    if (d == std::floor(d) && std::fabs(d) < 1e9) return static_cast<int64_t>(d);
    return d;
}

// Reads `n` floats lying one after another from `v`; callers pass the address of a vector's x.
ojson vec(const float* v, int n, int digits) {
    ojson a = ojson::array();
    for (int i = 0; i < n; ++i) a.push_back(num(v[i], digits));
    return a;
}

// An object prints as its path, not its contents, so objects that refer to each other cannot send
// the printer round in circles.
ojson ref(const GameObject* o) {
    return o ? ojson(o->path()) : ojson(nullptr);
}

ojson toJson(const FieldValue& v, int digits) {
    // The branch is picked at compile time for each type a FieldValue can hold. A type that JSON
    // cannot take directly needs a branch of its own before the last one, which hands the value
    // over as it is.
    return std::visit(
        [digits](const auto& x) -> ojson {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<T, float>)
                return num(x, digits);
            else if constexpr (std::is_same_v<T, Vec3>)
                return vec(&x.x, 3, digits);
            else if constexpr (std::is_same_v<T, Vec4>)
                return vec(&x.x, 4, digits);
            else if constexpr (std::is_same_v<T, GameObject*>)
                return ref(x);
            else if constexpr (std::is_same_v<T, Component*>)
                return x ? ref(&x->gameObject()) : ojson(nullptr);
            else if constexpr (std::is_same_v<T, std::vector<GameObject*>>) {
                ojson a = ojson::array();
                for (auto* o : x) a.push_back(ref(o));
                return a;
            } else if constexpr (std::is_same_v<T, std::vector<Component*>>) {
                ojson a = ojson::array();
                // Null entries stay in the list as null, so the positions still match the field's
                // own.
                for (auto* c : x) a.push_back(c ? ref(&c->gameObject()) : ojson(nullptr));
                return a;
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                ojson a = ojson::array();
                for (float f : x) a.push_back(num(f, digits));
                return a;
            } else if constexpr (std::is_same_v<T, std::vector<Vec3>>) {
                ojson a = ojson::array();
                for (const Vec3& p : x) a.push_back(vec(&p.x, 3, digits));
                return a;
            } else
                return ojson(x);
        },
        v);
}

}  // namespace

std::string printExactPose(const GameObject& o) {
    // Strings, as JSON has no hex numbers. Nothing is rounded, so even 0 and -0 print differently.
    auto hex = [](const float* v, int n) {
        ojson a = ojson::array();
        for (int i = 0; i < n; ++i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v[i]));
            a.push_back(buf);
        }
        return a;
    };
    ojson j;
    j["path"] = o.path();
    Vec3 p = o.transform().position();
    Quat q = o.transform().rotation();
    j["position"] = hex(&p.x, 3);
    // Copied out by name, so the printed order is x, y, z, w however the quaternion lies in
    // memory.
    float r[4] = {q.x, q.y, q.z, q.w};
    j["rotation"] = hex(r, 4);
    // An indent of -1 keeps the output on one line. With `replace`, a name holding invalid UTF-8
    // prints a substitute character where the default would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string printObject(const GameObject& o, int floatDigits) {
    ojson j;
    j["name"] = o.name();
    j["path"] = o.path();
    j["tag"] = o.tag();
    j["active"] = o.activeInHierarchy();
    Vec3 p = o.transform().position();
    Quat q = o.transform().rotation();
    j["position"] = vec(&p.x, 3, floatDigits);
    float r[4] = {q.x, q.y, q.z, q.w};
    j["rotation"] = vec(r, 4, floatDigits);
    ojson comps = ojson::object();
    for (const auto& c : o.components()) {
        ojson fields;
        fields["enabled"] = c->enabled();
        // A field registered without a getter is left out.
        for (const FieldInfo* f : c->classInfo().allFields())
            if (f->get) fields[f->name] = toJson(f->get(*c), floatDigits);
        comps[c->classInfo().name] = fields;
    }
    j["components"] = comps;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string printStatics(const ClassInfo& info) {
    ojson j;
    j["class"] = info.name;
    // The getter is called without a test, so every registered static needs one.
    for (const StaticInfo& s : info.statics) j[s.name] = toJson(s.get(), kPrintedDigits);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace bh
