// TerrainCache: generated heightfields kept by their fields, so that a scene loaded again
// finds its ground ready.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace bh {

// What generation gives for one set of fields: the heights row by row, the road weight of
// every sample (0 off the road .. 1 on it) and the height range.
struct TerrainData {
    std::vector<float> heights;
    std::vector<float> roadWeights;
    float minHeight = 0;
    float maxHeight = 0;
};

class TerrainCache {
public:
    // `key` holds the bits of every field that shapes the terrain: equal keys give equal data.
    // Generates on a miss; the least recently used entries go beyond a few.
    std::shared_ptr<const TerrainData> get(const std::vector<uint32_t>& key,
                                           const std::function<TerrainData()>& generate);
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::vector<uint32_t> key;
        std::shared_ptr<const TerrainData> data;
    };
    // A scene holds at most a handful of terrains; a level scene has six.
    static constexpr size_t kCapacity = 8;
    std::vector<Entry> entries_;  // most recently used last
};

}  // namespace bh
