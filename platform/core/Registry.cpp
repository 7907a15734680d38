// The class registry's lookups.
#include "platform/core/Registry.h"

#include <cxxabi.h>

#include <algorithm>

namespace bh {

namespace detail {
// Keeps what follows the last "::", so bh::Door gives Door. When demangling fails, the raw type
// name goes through the same cut.
std::string classNameOf(std::type_index type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : type.name();
    // The demangler allocates its result with malloc, so it is released with free, which accepts
    // null after a failure.
    std::free(d);
    auto pos = out.rfind("::");
    return pos == std::string::npos ? out : out.substr(pos + 2);
}
}  // namespace detail

// The search starts at the class itself, so its own field hides one of the same name in a base. It
// follows the base links as they stand and does not settle them.
const FieldInfo* ClassInfo::findField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::findOp(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& o : c->ops)
            if (o.name == n) return &o;
    return nullptr;
}

// The chain is gathered from derived to root and read backwards, so base fields come first: for C
// over B over A, the order is A, B, C.
std::vector<const FieldInfo*> ClassInfo::allFields() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->base) chain.push_back(c);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

// The list is built on the first call and then reused, so fields added later do not appear in it.
// Bases are settled first, since allFields would otherwise miss inherited fields of a base not yet
// linked.
const std::vector<const FieldInfo*>& ClassInfo::referenceFields() const {
    if (!referencesKnown_) {
        Registry::instance().settle();
        for (const FieldInfo* f : allFields())
            if (f->dropGone) referenceFields_.push_back(f);
        referencesKnown_ = true;
    }
    return referenceFields_;
}

bool ClassInfo::isA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

ClassInfo& Registry::insert(const char* name, std::type_index type) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = type;
    // byName_ owns the entry and byType_ borrows its address, which stays the same when the
    // unique_ptr moves.
    ClassInfo* raw = info.get();
    byName_[name] = std::move(info);
    byType_[type] = raw;
    return *raw;
}

// Links bases by type once they are registered, so a derived class may be registered before its
// base. An entry whose base is still unknown stays pending for the next call.
void Registry::settle() const {
    if (pendingBases_.empty()) return;
    for (auto it = pendingBases_.begin(); it != pendingBases_.end();) {
        auto found = byType_.find(it->baseType);
        if (found != byType_.end()) {
            it->info->base = found->second;
            it = pendingBases_.erase(it);
        } else {
            ++it;
        }
    }
}

const ClassInfo* Registry::find(std::string_view name) const {
    settle();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
    settle();
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

void Registry::dropGoneStatics() const {
    for (const auto& [name, info] : byName_)
        for (const StaticInfo& s : info->statics)
            if (s.dropGone) s.dropGone();
}

std::vector<const ClassInfo*> Registry::all() const {
    settle();
    std::vector<const ClassInfo*> out;
    for (const auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

}  // namespace bh
