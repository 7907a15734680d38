// Scene-file parsers for button bindings and animation clips.
#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/data/FieldParsers.h"
#include "platform/data/JsonFile.h"
#include "platform/ui/Ui.h"

namespace bh {

namespace {

using nlohmann::json;

// "onClick": [{"target": "#id", "class": "menuScript", "op": "LoadScene", "arg": 1}, ...]
// "arg" is absent (no argument), an integer, or "self" (the button's own object).
bool parseBindings(Component& comp, const json& v, LoadContext& ctx, std::string& error) {
    // The cast is unchecked. It holds because this parser is registered for "Button" at the end of
    // the file; under another class name it would treat a foreign object as a Button.
    auto& button = static_cast<Button&>(comp);
    if (!v.is_array()) return error = "expected a list of bindings", false;
    // The new list replaces the old one rather than adding to it. On a fault further down, the
    // entries read before it stay in onClick, so a caller that gets false must not use the button.
    button.onClick.clear();
    for (size_t i = 0; i < v.size(); ++i) {
        const json& b = v[i];
        std::string at = "binding " + std::to_string(i) + ": ";
        if (!b.is_object() || !b.contains("target") || !b.contains("class") || !b.contains("op"))
            return error = at + "expected {\"target\": \"#id\", \"class\": ..., \"op\": ...}", false;
        if (!b["class"].is_string() || !b["op"].is_string())
            return error = at + "class and op must be strings", false;
        std::string err;
        GameObject* target = ctx.resolve(b["target"].is_string() ? b["target"].get<std::string>() : "", err);
        if (!target) return error = at + err, false;
        ButtonBinding bind;
        bind.target = target->id();
        bind.targetPath = b["target"].get<std::string>();
        bind.className = b["class"].get<std::string>();
        bind.operation = b["op"].get<std::string>();
        // Class, component and operation are checked while loading, so a misspelt name stops the
        // scene with its binding number instead of surfacing at a click.
        const ClassInfo* info = Registry::instance().find(bind.className);
        if (!info) return error = at + "unknown class '" + bind.className + "'", false;
        if (!target->getComponent(*info))
            return error = at + "target " + bind.targetPath + " has no " + bind.className + " component",
                   false;
        const OpInfo* op = info->findOp(bind.operation);
        if (!op)
            return error = at + "class " + bind.className + " has no operation '" + bind.operation + "'",
                   false;
        // The JSON type of arg has to match the kind the operation declares: absent goes with
        // None, an integer with Int, "self" or an id with Object. So "arg": 1 on an operation that
        // takes an object is refused.
        if (!b.contains("arg")) {
            if (op->arg != ArgKind::None)
                return error = at + bind.className + "." + bind.operation + " needs an argument", false;
        } else if (b["arg"].is_number_integer()) {
            if (op->arg != ArgKind::Int)
                return error = at + bind.className + "." + bind.operation + " takes no integer", false;
            bind.arg.kind = ArgKind::Int;
            // is_number_integer also accepts wider values: 3000000000 gets this far but does not
            // fit in 32 bits.
            if (!jsonToInt32(b["arg"], bind.arg.intValue))
                return error = at + "arg must be a 32-bit integer", false;
        } else if (b["arg"] == "self") {
            if (op->arg != ArgKind::Object)
                return error = at + bind.className + "." + bind.operation + " takes no object", false;
            // Only the flag is set and bind.arg keeps its default. This branch has to stay ahead
            // of the general string one, which would pass "self" to ctx.resolve as an object
            // reference.
            bind.passSelf = true;
        } else if (b["arg"].is_string()) {
            if (op->arg != ArgKind::Object)
                return error = at + bind.className + "." + bind.operation + " takes no object", false;
            GameObject* o = ctx.resolve(b["arg"].get<std::string>(), err);
            if (!o) return error = at + err, false;
            bind.arg.kind = ArgKind::Object;
            bind.arg.object = o;
        } else {
            return error = at + "arg must be an integer, \"self\" or \"#id\"", false;
        }
        button.onClick.push_back(std::move(bind));
    }
    return true;
}

// "clips": {"show": {"loop": false, "keys": [{"t": 0, "position": [..], "scale": [..], "color": [..]}]}}
bool parseClips(Component& comp, const json& v, LoadContext&, std::string& error) {
    auto& anim = static_cast<Animation&>(comp);
    if (!v.is_object()) return error = "expected {\"clipName\": {\"keys\": [...]}}", false;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const json& c = it.value();
        std::string at = "clip '" + it.key() + "': ";
        if (!c.is_object() || !c.contains("keys") || !c["keys"].is_array())
            return error = at + "expected keys", false;
        AnimationClip clip;
        // Tested before the read below because value() throws when the stored type cannot convert,
        // as with "loop": 1, while faults here are reported through error.
        if (c.contains("loop") && !c["loop"].is_boolean())
            return error = at + "loop must be true or false", false;
        clip.loop = c.value("loop", false);
        // Starts below zero so that a first key at 0 passes. Equal times pass as well: 0, 0.5, 0.5
        // is accepted, while 0, 0.5, 0.4 stops the load.
        float last = -1;
        for (const json& k : c["keys"]) {
            AnimationKey key;
            float n[4];
            if (!k.is_object() || !k.contains("t") || !jsonToFloat(k["t"], key.time))
                return error = at + "each key needs a time t (a number up to 3.4e38)", false;
            if (key.time < last) return error = at + "key times must not go back", false;
            last = key.time;
            // Position, scale and color are each optional. One that is absent leaves that member
            // of the key as AnimationKey constructs it, so a clip may animate color alone.
            if (k.contains("position")) {
                if (!readFloats(k["position"], 3, n)) return error = at + "position must be [x, y, z]", false;
                key.position = Vec3(n[0], n[1], n[2]);
            }
            if (k.contains("scale")) {
                if (!readFloats(k["scale"], 3, n)) return error = at + "scale must be [x, y, z]", false;
                key.scale = Vec3(n[0], n[1], n[2]);
            }
            if (k.contains("color")) {
                // Four numbers are tried first, then three with alpha set to 1: [1, 0.5, 0] is
                // stored as (1, 0.5, 0, 1).
                if (readFloats(k["color"], 4, n))
                    key.color = Vec4(n[0], n[1], n[2], n[3]);
                else if (readFloats(k["color"], 3, n))
                    key.color = Vec4(n[0], n[1], n[2], 1);
                else
                    return error = at + "color must be [r, g, b] or [r, g, b, a]", false;
            }
            clip.keys.push_back(key);
        }
        // A clip of the same name is replaced and clips under other names stay, unlike onClick,
        // which is emptied first.
        anim.clips[it.key()] = std::move(clip);
    }
    return true;
}

// Runs once during static initialization and is the only route by which these parsers are reached,
// as everything here has internal linkage. In a static library a linker may leave the whole object
// out, because no other file refers to it.
[[maybe_unused]] const bool registered = [] {
    registerFieldParser("Button", "onClick", parseBindings);
    registerFieldParser("Animation", "clips", parseClips);
    return true;
}();

}  // namespace
}  // namespace bh
