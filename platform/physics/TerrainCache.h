// TerrainCache: generated heightfields kept by their fields, so that a scene loaded again
// finds its ground ready.
#pragma once

#include <cstdint>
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

// Heights being made, maybe on other threads: wait() finishes them on the calling thread and
// gives them (the same data on every call). Called only from the thread that started it.
class TerrainWork {
public:
    virtual ~TerrainWork() = default;
    virtual std::shared_ptr<const TerrainData> wait() = 0;
};

// `key` holds the bits of every field that shapes the terrain: equal keys give equal data.
// An entry holds the data, or the work making it, which every terrain of the same fields
// shares until it is done. The least recently used entries go beyond a few.
class TerrainCache {
public:
    std::shared_ptr<const TerrainData> find(const std::vector<uint32_t>& key);
    std::shared_ptr<TerrainWork> findWork(const std::vector<uint32_t>& key);
    void addWork(const std::vector<uint32_t>& key, std::shared_ptr<TerrainWork> work);
    // The finished data of `key`, in place of its work.
    void put(const std::vector<uint32_t>& key, std::shared_ptr<const TerrainData> data);
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::vector<uint32_t> key;
        std::shared_ptr<const TerrainData> data;
        std::shared_ptr<TerrainWork> work;
    };
    // The entry of `key` moved to the most recent place, or null.
    Entry* touch(const std::vector<uint32_t>& key);
    void add(Entry entry);
    // A scene holds at most a handful of terrains; a level scene has six.
    static constexpr size_t kCapacity = 8;
    std::vector<Entry> entries_;  // most recently used last
};

}  // namespace bh
