// Hooks: reporting what game code threw.
#include "platform/core/Hooks.h"

#include <exception>
#include <set>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace bh {

namespace {

// What the exception being handled says about itself.
std::string currentWhat() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// The hooks of each component that have been reported; kept only for components that threw.
std::set<std::pair<const Component*, std::string>, std::less<>>& reported() {
    static std::set<std::pair<const Component*, std::string>, std::less<>> set;
    return set;
}

}  // namespace

void reportHookFault(Component& c, std::string_view hook, std::string_view via) noexcept {
    try {
        c.faulted_ = true;
        if (!reported().emplace(&c, std::string(hook)).second) return;
        std::string line;
        if (!via.empty()) line.append(via).append(" ");
        line.append(c.classInfo().name).append(".").append(hook);
        line.append(" on '").append(c.gameObject().path()).append("' failed: ").append(currentWhat());
        // A component whose making failed is disabled by Hooks (see Hooks.h).
        const bool making = hook == "onCreate" || hook == "onFieldsLoaded" || hook == "onStart";
        line.append(making ? " (the component is disabled; the game goes on)"
                           : " (reported once; the game goes on)");
        logError(line);
    } catch (...) {
        // Out of memory while reporting: nothing more can be said.
    }
}

void forgetHookFaults(const Component& c) noexcept {
    auto& set = reported();
    auto it = set.lower_bound(std::make_pair(&c, std::string()));
    while (it != set.end() && it->first == &c) it = set.erase(it);
}

void reportCallbackFault(std::string_view what) noexcept {
    try {
        logError(std::string(what) + " failed: " + currentWhat());
    } catch (...) {
    }
}

}  // namespace bh
