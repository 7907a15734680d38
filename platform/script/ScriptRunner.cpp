// ScriptRunner: selectors, commands and printed state.
#include "platform/script/ScriptRunner.h"

#include <cmath>
#include <iostream>

#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/data/ObjectPrinter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyBindings.h"
#include "platform/physics/Placement.h"
#include "platform/system/StopSignal.h"
#include "platform/ui/Ui.h"

namespace bh {

namespace {

// Carries out parsed commands one by one on a live engine: run passes each to execute, and only
// wait and frames tick the engine, through runFrames. Input set by one command therefore stays in
// place for the frames that a later one runs. Commands that name an object go through select,
// which gathers the matches; controls and place take the first usable one from firstActive, while
// print shows them all. A command without a target ends the run through fail, and a game that
// quits or fails, or a stop signal, ends it through stopped_ and the checks in run.
bool startsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

// Does a binding's argument match the script's ARG word?
bool argMatches(const ButtonBinding& b, const std::string& arg) {
    // A binding that passes its own object answers only to the word `self`, whatever b.arg holds.
    // Integers are compared as text, so `3` matches 3 but `03` does not.
    if (b.passSelf) return arg == "self";
    if (b.arg.kind == ArgKind::Int) return arg == std::to_string(b.arg.intValue);
    if (b.arg.kind == ArgKind::Object)
        return b.arg.object && (arg == b.arg.object->name() || arg == b.arg.object->path());
    return false;
}

}  // namespace

bool ScriptRunner::select(const std::string& selector, const std::string* arg, std::vector<GameObject*>& out,
                          std::string& error) const {
    out.clear();
    SceneManager& scenes = engine_.scenes();
    // Only the first colon splits, so a value may hold more of them: `path:a:b` looks for `a:b`.
    // Without a colon the value is empty and the selector is refused below.
    auto colon = selector.find(':');
    std::string kind = selector.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : selector.substr(colon + 1);
    if (value.empty()) {
        error = "empty selector '" + selector + "'";
        return false;
    }
    if (kind == "name" || kind == "tag") {
        scenes.forEachObject([&](GameObject& o) {
            if ((kind == "name" ? o.name() : o.tag()) == value) out.push_back(&o);
        });
    } else if (kind == "path") {
        scenes.forEachObject([&](GameObject& o) {
            if (o.path() == value) out.push_back(&o);
        });
    } else if (kind == "type") {
        const ClassInfo* info = Registry::instance().find(value);
        if (!info) {
            error = "unknown class '" + value + "'";
            return false;
        }
        scenes.forEachObject([&](GameObject& o) {
            if (o.getComponent(*info)) out.push_back(&o);
        });
    } else if (kind == "op") {
        // For `op:Menu.Play` the dot is at 4, giving class `Menu` and operation `Play`. `Menu.` is
        // refused because nothing follows the dot.
        auto dot = value.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == value.size()) {
            error = "op selector needs CLASS.OPERATION";
            return false;
        }
        std::string cls = value.substr(0, dot), op = value.substr(dot + 1);
        const ClassInfo* info = Registry::instance().find(cls);
        if (!info) {
            error = "unknown class '" + cls + "'";
            return false;
        }
        // Testing the operation against its class makes a misspelt name an error of its own
        // instead of a search that finds nothing.
        if (!info->findOp(op)) {
            error = "class " + cls + " has no operation '" + op + "'";
            return false;
        }
        scenes.forEachObject([&](GameObject& o) {
            auto* b = o.getComponent<Button>();
            if (!b) return;
            for (const ButtonBinding& bind : b->onClick)
                if (bind.className == cls && bind.operation == op && (!arg || argMatches(bind, *arg))) {
                    // The return leaves only the lambda: a button with two matching bindings is
                    // listed once, and the walk goes on to the next object.
                    out.push_back(&o);
                    return;
                }
        });
    } else {
        error = "unknown selector kind '" + kind + "'";
        return false;
    }
    // Finding nothing still counts as success here; firstActive and print each turn an empty list
    // into their own error.
    return true;
}

// Returns the exit code so that a caller can report and leave in one statement. The words are
// joined again without their quotes, so the quoted line may differ from the script's.
int ScriptRunner::fail(const ScriptCommand& c, const std::string& message) {
    std::string line = c.verb;
    for (const auto& a : c.args) line += " " + a;
    // Both may carry words of the script, which is outside text: escaped and cut short.
    logError("script line " + std::to_string(c.line) + " (" + printable(line, kQuotedLineBytes) +
             "): " + printable(message, 2 * kQuotedLineBytes));
    return kExitBadScript;
}

// On null, `code` holds the exit code and the error is already logged, so callers just return it.
// On success `code` is left as it was.
GameObject* ScriptRunner::firstActive(const ScriptCommand& c, const std::string& selector,
                                      const std::string* arg, int& code) {
    std::vector<GameObject*> found;
    std::string error;
    if (!select(selector, arg, found, error)) {
        code = fail(c, error);
        return nullptr;
    }
    // With an op selector a match must also be a usable button: of two buttons bound to one
    // operation, a disabled one is passed over. Other selectors can return such a button, and a
    // press on it is then logged as doing nothing.
    bool opSelector = startsWith(selector, "op:");
    for (GameObject* o : found) {
        if (!o->activeInHierarchy()) continue;
        if (opSelector) {
            auto* b = o->getComponent<Button>();
            if (!b || !b->interactable || !b->isActiveAndEnabled()) continue;
        }
        return o;
    }
    code = fail(c, "nothing active matches " + selector + (arg ? " " + *arg : ""));
    return nullptr;
}

bool ScriptRunner::runFrames(long frames) {
    for (long i = 0; i < frames; ++i) {
        engine_.tick(dt_);
        if (engine_.failed() || engine_.quitRequested() || stopSignal()) {
            // execute ignores the result of runFrames, so this flag is what keeps run from
            // starting the next command. It is not cleared again, so a later call to run carries
            // out nothing either.
            stopped_ = true;
            return false;
        }
    }
    return true;
}

int ScriptRunner::execute(const ScriptCommand& c) {
    const auto& a = c.args;
    const std::string& v = c.verb;
    Input& input = engine_.input();
    int code = kExitOk;
    if (v == "wait") {
        // Rounds to the nearest frame: at 0.02 seconds a frame, a wait of 0.05 is 2.5 frames and
        // runs 3, while 0.005 runs none. dt_ must be above zero.
        runFrames(std::lround(c.number / dt_));
    } else if (v == "frames") {
        runFrames(static_cast<long>(c.number));
    } else if (v == "load") {
        int index = static_cast<int>(c.number);
        // The parser has refused negative and fractional indices; the upper bound depends on the
        // loaded game and can be tested only here.
        if (index >= engine_.scenes().sceneCount())
            return fail(c, "no scene " + std::to_string(index) + " in this game");
        engine_.scenes().loadScene(index);
    } else if (v == "press" || v == "hold" || v == "release") {
        // Only press can carry an argument, and select uses it for op selectors alone.
        const std::string* arg = a.size() > 1 ? &a[1] : nullptr;
        GameObject* o = firstActive(c, a[0], arg, code);
        if (!o) return code;
        auto* button = o->getComponent<Button>();
        auto* hold = o->getComponent<HoldButton>();
        auto* wheel = o->getComponent<SteeringWheel>();
        if (!button && !hold && !wheel) return fail(c, o->path() + " is not a control");
        if (v == "press") {
            // Down and up on the control, as a pointer would: only an interactable button on a
            // shown canvas reacts.
            if (button && button->interactable && button->isActiveAndEnabled() && isShownOnCanvas(*o))
                button->click();
            else if (button)
                logError("script line " + std::to_string(c.line) + ": " + o->path() +
                         " is not interactable; the press does nothing");
        } else {
            // The control is looked up afresh for each command, so a release fails the script if
            // nothing active matches any more.
            bool down = v == "hold";
            if (hold) hold->held = down && hold->interactable;
            if (wheel) wheel->held = down;
            if (button) {
                // The old state is read before it is overwritten, because a release clicks only a
                // button that was down. Hold then release clicks once; a second release does not,
                // nor does one on a button disabled in the meantime.
                bool wasPressed = button->pressed;
                button->pressed = down;
                if (!down && wasPressed && button->interactable && button->isActiveAndEnabled())
                    button->click();
            }
        }
    } else if (v == "key") {
        Key key = keyNamed(a[0]);
        if (key != Key::Count)
            input.setKey(key, a[1] == "down");
        else
            sendScancode(input, &engine_.settings(), static_cast<int>(c.number), a[1] == "down");
    } else if (v == "axis") {
        if (a[1] == "release")
            input.clearAnalog(a[0]);
        else
            input.setAnalog(a[0], static_cast<float>(c.number));
    } else if (v == "tilt") {
        input.setTilt(static_cast<float>(c.number));
    } else if (v == "place") {
        GameObject* what = firstActive(c, a[0], nullptr, code);
        if (!what) return code;
        // Both ends are found before anything moves, so a missing target leaves the first object
        // where it was.
        GameObject* where = firstActive(c, a[2], nullptr, code);
        if (!where) return code;
        placeWithLoad(*what, where->transform().position(), where->transform().rotation());
    } else if (v == "print") {
        if (a[0] == "scene") {
            std::cout << "@scene " << engine_.scenes().currentIndex() << "\n";
        } else if (a[0] == "settings") {
            SettingsStore& s = engine_.settings();
            // hasKey is asked first because getInt gives its fallback for a missing key, which
            // would look like a stored value.
            if (s.hasKey(a[1]))
                std::cout << "@settings " << a[1] << " " << s.getInt(a[1]) << "\n";
            else
                std::cout << "@settings " << a[1] << " absent\n";
        } else if (a[0] == "static") {
            const ClassInfo* info = Registry::instance().find(a[1]);
            if (!info) return fail(c, "unknown class '" + a[1] + "'");
            std::cout << "@static " << printStatics(*info) << "\n";
        } else {
            // `print exact SELECTOR`: the same matches, their poses to the bit.
            const bool exact = a[0] == "exact";
            const std::string& selector = exact ? a[1] : a[0];
            std::vector<GameObject*> found;
            std::string error;
            // Unlike firstActive, this does not filter by activity, so inactive matches are
            // printed too.
            if (!select(selector, nullptr, found, error)) return fail(c, error);
            if (found.empty()) return fail(c, "nothing matches " + selector);
            for (GameObject* o : found) {
                if (exact)
                    std::cout << "@exact " << printExactPose(*o) << "\n";
                else
                    std::cout << "@object " << printObject(*o) << "\n";
            }
        }
        std::cout.flush();
    }
    return kExitOk;
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& c : commands) {
        if (stopSignal()) return exitCodeOfSignal(stopSignal());
        if (stopped_) break;
        int code = execute(c);
        std::fflush(stdout);
        if (code != kExitOk) return code;
        if (engine_.failed()) return kExitBadData;
    }
    // Repeated after the loop because a signal that arrives during the last command never reaches
    // the test at the top. A game that asked to quit passes both checks and ends with kExitOk, its
    // remaining commands skipped.
    if (stopSignal()) return exitCodeOfSignal(stopSignal());
    if (engine_.failed()) return kExitBadData;
    return kExitOk;
}

}  // namespace bh
