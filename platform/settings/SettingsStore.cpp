// Placeholder store kept in memory; the file-backed version replaces this.
#include "platform/settings/SettingsStore.h"

namespace bh {

SettingsStore::SettingsStore(std::string directory) : directory_(std::move(directory)) {}

bool SettingsStore::load() { return true; }

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t SettingsStore::getInt(std::string_view key, int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void SettingsStore::setInt(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[std::string(key)] = value;
    dirty_ = true;
}

bool SettingsStore::save() {
    dirty_ = false;
    return true;
}

}  // namespace bh
