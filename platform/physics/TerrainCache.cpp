// Generated heightfields by the bits of their fields.
#include "platform/physics/TerrainCache.h"

#include <algorithm>

namespace bh {

// Keeps entries in order of use, oldest first, and finds them by a linear search over their keys.
// Lookups and updates go through touch(), which moves a hit to the back, so add() can drop the
// front one when full. The pointer it returns holds only until entries_ next changes.
TerrainCache::Entry* TerrainCache::touch(const std::vector<uint32_t>& key) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries_.end()) return nullptr;
    // Touching A in [A, B, C] gives [B, C, A]; the others keep their order.
    std::rotate(it, it + 1, entries_.end());
    return &entries_.back();
}

void TerrainCache::add(Entry entry) {
    if (entries_.size() >= kCapacity) entries_.erase(entries_.begin());
    entries_.push_back(std::move(entry));
}

std::shared_ptr<const TerrainData> TerrainCache::find(const std::vector<uint32_t>& key) {
    Entry* e = touch(key);
    return e ? e->data : nullptr;
}

std::shared_ptr<TerrainWork> TerrainCache::findWork(const std::vector<uint32_t>& key) {
    Entry* e = touch(key);
    return e ? e->work : nullptr;
}

void TerrainCache::addWork(const std::vector<uint32_t>& key, std::shared_ptr<TerrainWork> work) {
    if (Entry* e = touch(key)) {
        // Finished data is never replaced by work that arrives late.
        if (!e->data) e->work = std::move(work);
        return;
    }
    add(Entry{key, nullptr, std::move(work)});
}

void TerrainCache::put(const std::vector<uint32_t>& key, std::shared_ptr<const TerrainData> data) {
    if (Entry* e = touch(key)) {
        e->data = std::move(data);
        e->work = nullptr;
        return;
    }
    add(Entry{key, std::move(data), nullptr});
}

}  // namespace bh
