// Generated heightfields by the bits of their fields.
#include "platform/physics/TerrainCache.h"

#include <algorithm>

namespace bh {

std::shared_ptr<const TerrainData> TerrainCache::get(const std::vector<uint32_t>& key,
                                                     const std::function<TerrainData()>& generate) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (it != entries_.end()) {
        std::rotate(it, it + 1, entries_.end());
        return entries_.back().data;
    }
    auto data = std::make_shared<const TerrainData>(generate());
    if (entries_.size() >= kCapacity) entries_.erase(entries_.begin());
    entries_.push_back(Entry{key, data});
    return data;
}

}  // namespace bh
