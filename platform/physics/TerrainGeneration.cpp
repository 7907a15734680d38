// Terrain generation: seeded value noise for hills and rough ground, a bumpy flat road.
#include "platform/physics/TerrainGeneration.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/physics/internal/UsableCores.h"

namespace bh {

namespace {

// Integer hashing keeps the noise identical on every machine and run (no library RNG).
// The first half of the hash depends on x alone, so a grid can work it out once per column.
uint32_t hashX(int32_t x, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    return (h << 13) | (h >> 19);
}

uint32_t hashZ(uint32_t hx, int32_t z) {
    uint32_t h = hx ^ static_cast<uint32_t>(z) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float latticeOf(uint32_t hash) {
    return static_cast<float>(hash >> 8) * (2.0f / 16777215.0f) - 1.0f;  // -1..1
}

float lattice(int32_t x, int32_t z, uint32_t seed) {
    return latticeOf(hashZ(hashX(x, seed), z));
}

// x + 1 as the lattice counts, wrapping at the end of the range like the hash's arithmetic.
int32_t nextCell(int32_t x) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) + 1u);
}

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// The lattice values of the last cell one noise layer was read in: neighbouring samples
// often fall in the same cell, and the hash of its corners is the cost.
struct Corners {
    bool known = false;
    int32_t ix = 0, iz = 0;
    uint32_t seed = 0;
    float a = 0, b = 0, c = 0, d = 0;
};

// Value noise: the lattice values at the corners of the cell blended smoothly. The corners
// of the cell are kept in `cell` for the next call.
float valueNoise(float x, float z, uint32_t seed, Corners& cell) {
    float fx = std::floor(x), fz = std::floor(z);
    auto ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
    float u = smooth(x - fx), v = smooth(z - fz);
    if (!cell.known || cell.ix != ix || cell.iz != iz || cell.seed != seed) {
        cell = {true,
                ix,
                iz,
                seed,
                lattice(ix, iz, seed),
                lattice(nextCell(ix), iz, seed),
                lattice(ix, nextCell(iz), seed),
                lattice(nextCell(ix), nextCell(iz), seed)};
    }
    float a = cell.a, b = cell.b, c = cell.c, d = cell.d;
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// One noise layer read over the whole grid, to the bit what valueNoise gives at each sample.
// Its x side (the cell, the place across it, half of each corner's hash) is worked out once
// per column; its z side once per row. The lattice values of the two lattice rows a sample
// row lies between are kept for the next sample row, which mostly lies between the same two
// or the next pair.
class GridLayer {
public:
    // `xs`: the layer's x coordinate of every column.
    GridLayer(const std::vector<float>& xs, uint32_t seed) : offsets_(xs.size()), u_(xs.size()) {
        for (size_t i = 0; i < xs.size(); ++i) {
            float fx = std::floor(xs[i]);
            auto ix = static_cast<int32_t>(fx);
            u_[i] = smooth(xs[i] - fx);
            // Every column's cell and the cell after it, once each while the columns go on
            // in order (they do unless the coordinates are not numbers).
            if (keys_.empty() || (keys_[offsets_[i - 1]] != ix && keys_.back() != ix)) keys_.push_back(ix);
            offsets_[i] = keys_.back() == ix ? keys_.size() - 1 : offsets_[i - 1];
            if (offsets_[i] + 1 == keys_.size()) keys_.push_back(nextCell(ix));
        }
        xHashes_.resize(keys_.size());
        for (size_t k = 0; k < keys_.size(); ++k) xHashes_[k] = hashX(keys_[k], seed);
    }

    // The two lattice rows a thread last read the layer between.
    struct Rows {
        bool known = false;
        int32_t iz = 0;
        float v = 0;
        std::vector<float> near, far;  // lattice values of rows iz and iz + 1, by key
    };

    // Moves `rows` to the sample row at the layer's z coordinate `z`.
    void toRow(float z, Rows& rows) const {
        float fz = std::floor(z);
        auto iz = static_cast<int32_t>(fz);
        rows.v = smooth(z - fz);
        if (rows.known && rows.iz == iz) return;
        if (rows.known && nextCell(rows.iz) == iz) {
            std::swap(rows.near, rows.far);
        } else {
            fill(iz, rows.near);
        }
        fill(nextCell(iz), rows.far);
        rows.known = true;
        rows.iz = iz;
    }

    float at(size_t column, const Rows& rows) const {
        size_t k = offsets_[column];
        float a = rows.near[k], b = rows.near[k + 1], c = rows.far[k], d = rows.far[k + 1];
        float u = u_[column], v = rows.v;
        return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
    }

private:
    void fill(int32_t iz, std::vector<float>& out) const {
        out.resize(keys_.size());
        for (size_t k = 0; k < keys_.size(); ++k) out[k] = latticeOf(hashZ(xHashes_[k], iz));
    }

    std::vector<int32_t> keys_;      // the lattice x values the columns need
    std::vector<uint32_t> xHashes_;  // the x half of the hash of each key
    std::vector<size_t> offsets_;    // per column: its cell's key (the next cell's key follows it)
    std::vector<float> u_;           // per column: the smoothed place across its cell
};

float smoothstep(float e0, float e1, float x) {
    if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return smooth(t);
}

struct RoadPoint {
    float distance = 1e30f;  // from the centre line, in x-z
    float along = 0;         // metres along the road
    float lateral = 0;       // signed offset across it
    float height = 0;
};

// One piece of the road polyline, with what every sample's lookup needs worked out once.
// Each value comes from the same float operations in the same order as measuring the
// segment from scratch, so the heights do not change by a bit.
struct Segment {
    Vec2 a, ab, normal;
    float len2, len;
    float along;  // metres travelled before it, summed segment by segment
    float y0, dy;
};

std::vector<Segment> segmentsOf(const std::vector<Vec3>& road) {
    std::vector<Segment> out;
    float travelled = 0;
    for (size_t i = 0; i + 1 < road.size(); ++i) {
        Segment s;
        s.a = Vec2(road[i].x, road[i].z);
        Vec2 b(road[i + 1].x, road[i + 1].z);
        s.ab = b - s.a;
        s.len2 = glm::dot(s.ab, s.ab);
        s.len = std::sqrt(s.len2);
        s.normal = s.len > 0 ? Vec2(-s.ab.y, s.ab.x) / s.len : Vec2(0, 0);
        s.along = travelled;
        s.y0 = road[i].y;
        s.dy = road[i + 1].y - road[i].y;
        out.push_back(s);
        travelled += s.len;
    }
    return out;
}

// A segment that may be nearest to some sample, with the least distance a sample can measure
// to it.
struct Candidate {
    uint32_t id;
    float lowest;
};

// The nearest point among the listed segments; on equal distances the earlier segment wins,
// as it would going through them in order. Candidates listed by their least distance let the
// search stop at the first one that cannot come as near as the best so far.
RoadPoint nearestAmong(const std::vector<Segment>& segments, const Candidate* list, size_t count, float x,
                       float z) {
    constexpr uint32_t kNone = UINT32_MAX;
    RoadPoint best;
    float bestSquared = INFINITY;  // the square the best distance is the root of
    uint32_t bestId = kNone;
    Vec2 p(x, z);
    for (size_t k = 0; k < count; ++k) {
        if (list[k].lowest > best.distance) break;
        uint32_t id = list[k].id;
        const Segment& s = segments[id];
        float t = s.len2 > 0 ? std::clamp(glm::dot(p - s.a, s.ab) / s.len2, 0.0f, 1.0f) : 0.0f;
        Vec2 q = s.a + s.ab * t;
        // The root never falls as its argument grows, so a larger square than the best's gives
        // no smaller distance (an equal one at most, which wins only for an earlier segment):
        // the root is taken only where it can win.
        float squared = glm::dot(p - q, p - q);
        if (squared > bestSquared && id > bestId) continue;
        float d = std::sqrt(squared);  // glm::length(p - q), to the bit
        if (d < best.distance || (d == best.distance && bestId != kNone && id < bestId)) {
            bestSquared = squared;
            bestId = id;
            best.distance = d;
            best.along = s.along + t * s.len;
            best.height = s.y0 + s.dy * t;
            best.lateral = glm::dot(p - q, s.normal);
        }
    }
    return best;
}

RoadPoint pointRoad(const Vec3& only, float x, float z) {
    RoadPoint r;
    r.distance = glm::length(Vec2(x - only.x, z - only.z));
    r.height = only.y;
    return r;
}

double segmentSquared(const Segment& s, double x, double z) {
    double ax = s.a.x, az = s.a.y, bx = ax + static_cast<double>(s.ab.x),
           bz = az + static_cast<double>(s.ab.y);
    double dx = bx - ax, dz = bz - az, len2 = dx * dx + dz * dz;
    double t = len2 > 0 ? std::clamp(((x - ax) * dx + (z - az) * dz) / len2, 0.0, 1.0) : 0.0;
    double ex = x - (ax + dx * t), ez = z - (az + dz * t);
    return ex * ex + ez * ez;
}

// Whether onRoad + (ground - onRoad) is ground to the bit for every onRoad in [lo, hi]: the
// difference is exact when onRoad lies within [ground / 2, 2 * ground] (Sterbenz), and then
// so is the sum.
bool sumGivesGround(float ground, float lo, float hi) {
    if (!(std::fabs(ground) <= FLT_MAX)) return false;
    if (ground > 0) return lo >= ground * 0.5f && hi <= ground * 2.0f;
    if (ground < 0) return hi <= ground * 0.5f && lo >= ground * 2.0f;
    return false;
}

// Widens the centre line's heights [lo, hi] to every height the bumpy road can have there:
// the bumps stay within bumpHeight (the noise within -1..1); the margin covers their
// rounding and that of the sum.
void addBumps(float bumpHeight, float& lo, float& hi) {
    float reach = std::fabs(bumpHeight) * 1.001f + std::max(std::fabs(lo), std::fabs(hi)) * 1e-5f;
    lo -= reach;
    hi += reach;
}

// The road lookup for a grid of samples. The grid is cut into square blocks; a block keeps
// only the segments that can be nearest to some point in it: with D the distance from the
// block's centre to the nearest segment and h its half-diagonal, every point of the block
// has a segment within D + h, so a segment more than D + 2h from the centre never wins; and
// no point of the block comes nearer to a segment than its distance from the centre less h.
// The margin covers the rounding of the float distances the samples use. Blocks of blocks
// (groups) and groups of groups (regions) go first: whatever can be nearest in a block can be
// nearest in its group, and so on up. A row of groups is worked out by the first thread that
// needs it, the blocks of a row by whoever generates its samples, each when first needed.
class RoadIndex {
public:
    static constexpr int32_t kBlock = 4;   // samples along each side of a block
    static constexpr int32_t kGroup = 4;   // blocks along each side of a group
    static constexpr int32_t kRegion = 4;  // groups along each side of a region

    // `far`: the distance from which the road leaves the ground as it is (when the bumps
    // cannot show, see sumGivesGround).
    RoadIndex(const std::vector<Vec3>& road, int32_t n, std::function<Vec2(int32_t, int32_t)> at, float far,
              float bumpHeight)
        : segments_(segmentsOf(road)),
          n_(n),
          blocks_((n + kBlock - 1) / kBlock),
          at_(std::move(at)),
          far_(far),
          bumpHeight_(bumpHeight) {
        for (size_t k = 0; k < segments_.size(); ++k) all_.push_back({static_cast<uint32_t>(k), -INFINITY});
        double extent = 0;
        for (const Vec3& v : road) {
            finite_ = finite_ && std::isfinite(v.x) && std::isfinite(v.z);
            extent =
                std::max({extent, std::fabs(static_cast<double>(v.x)), std::fabs(static_cast<double>(v.z))});
        }
        Vec2 lo = at_(0, 0), hi = at_(n - 1, n - 1);
        finite_ = finite_ && std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) &&
                  std::isfinite(hi.y);
        extent_ = extent;
        // Leaving the ground unchanged needs a road point of finite along, lateral and height;
        // sizes far below the float range keep every sum of them finite.
        double field = std::max({std::fabs(static_cast<double>(lo.x)), std::fabs(static_cast<double>(lo.y)),
                                 std::fabs(static_cast<double>(hi.x)), std::fabs(static_cast<double>(hi.y))});
        skips_ = finite_ && extent < 1e15 && field < 1e15;
        for (const Segment& s : segments_)
            skips_ = skips_ && std::isfinite(s.along + s.len) && std::isfinite(s.normal.x) &&
                     std::isfinite(s.normal.y) && std::isfinite(s.y0) && std::isfinite(s.y0 + s.dy);
        groupRows_ = std::vector<GroupRow>(static_cast<size_t>((blocks_ + kGroup - 1) / kGroup));
        // Regions (groups of groups) are few: worked out here, once.
        constexpr int32_t kSide = kRegion * kGroup * kBlock;
        regionsPerSide_ = (n + kSide - 1) / kSide;
        BlockRow work;
        regions_.resize(static_cast<size_t>(regionsPerSide_) * static_cast<size_t>(regionsPerSide_));
        for (int32_t rj = 0; rj < regionsPerSide_; ++rj)
            for (int32_t ri = 0; ri < regionsPerSide_; ++ri)
                reachable(ri * kSide, rj * kSide, (ri + 1) * kSide - 1, (rj + 1) * kSide - 1, all_, work,
                          regions_[static_cast<size_t>(rj * regionsPerSide_ + ri)]);
    }

    // Where the road cannot change the ground: every sample there is at least `far` from it,
    // and the road's heights there lie within [lo, hi], bumps included.
    struct Area {
        bool far = false;
        float lo = 0, hi = 0;
    };
    struct Block {
        bool listed = false;
        std::vector<Candidate> candidates;  // nearest first
        Area area;
    };
    // One row of groups, worked out by the first thread that needs it, for all.
    struct GroupRow {
        std::once_flag made;
        std::vector<std::vector<Candidate>> lists;
        std::vector<Area> areas;
    };
    // What the samples of one row of blocks look up, kept for the next sample.
    struct BlockRow {
        int32_t row = -1;
        const GroupRow* groups = nullptr;  // the row of groups it lies in
        std::vector<Block> blocks;
        std::vector<double> squared;
    };

    // Whether the road leaves `ground`, the ground at sample (i, j), as it is to the bit.
    bool keepsGround(int32_t i, int32_t j, float ground, BlockRow& row) const {
        toRow(j / kBlock, row);
        const Area& g = row.groups->areas[static_cast<size_t>(i / (kBlock * kGroup))];
        if (g.far && sumGivesGround(ground, g.lo, g.hi)) return true;
        const Area& b = block(i / kBlock, row).area;
        return b.far && sumGivesGround(ground, b.lo, b.hi);
    }

    // The nearest road point to sample (i, j), which lies at x, z.
    RoadPoint nearest(int32_t i, int32_t j, float x, float z, BlockRow& row) const {
        toRow(j / kBlock, row);
        const std::vector<Candidate>& list = block(i / kBlock, row).candidates;
        return nearestAmong(segments_, list.data(), list.size(), x, z);
    }

private:
    void toRow(int32_t bj, BlockRow& row) const {
        if (row.row == bj) return;
        int32_t gj = bj / kGroup;
        GroupRow& g = groupRows_[static_cast<size_t>(gj)];
        std::call_once(g.made, [&] {
            int32_t groups = (blocks_ + kGroup - 1) / kGroup;
            g.lists.resize(static_cast<size_t>(groups));
            g.areas.resize(static_cast<size_t>(groups));
            for (int32_t gi = 0; gi < groups; ++gi) {
                auto& list = g.lists[static_cast<size_t>(gi)];
                const auto& pool =
                    regions_[static_cast<size_t>(gj / kRegion * regionsPerSide_ + gi / kRegion)];
                reachable(gi * kGroup * kBlock, gj * kGroup * kBlock, (gi + 1) * kGroup * kBlock - 1,
                          (gj + 1) * kGroup * kBlock - 1, pool, row, list);
                g.areas[static_cast<size_t>(gi)] = areaOf(list);
            }
        });
        row.groups = &g;
        row.blocks.resize(static_cast<size_t>(blocks_));
        for (Block& b : row.blocks) b.listed = false;
        row.row = bj;
    }

    Block& block(int32_t bi, BlockRow& row) const {
        Block& b = row.blocks[static_cast<size_t>(bi)];
        if (!b.listed) {
            reachable(bi * kBlock, row.row * kBlock, bi * kBlock + kBlock - 1, row.row * kBlock + kBlock - 1,
                      row.groups->lists[static_cast<size_t>(bi / kGroup)], row, b.candidates);
            b.area = areaOf(b.candidates);
            b.listed = true;
        }
        return b;
    }

    Area areaOf(const std::vector<Candidate>& list) const {
        Area a;
        if (!skips_ || list.empty() || !(list[0].lowest >= far_)) return a;
        a.lo = INFINITY;
        a.hi = -INFINITY;
        for (const Candidate& c : list) {
            const Segment& s = segments_[c.id];
            float y1 = s.y0 + s.dy;
            a.lo = std::min({a.lo, s.y0, y1});
            a.hi = std::max({a.hi, s.y0, y1});
        }
        addBumps(bumpHeight_, a.lo, a.hi);
        a.far = true;
        return a;
    }

    // The segments from `pool` that can be nearest somewhere in samples [i0, i1] x [j0, j1],
    // nearest first.
    void reachable(int32_t i0, int32_t j0, int32_t i1, int32_t j1, const std::vector<Candidate>& pool,
                   BlockRow& work, std::vector<Candidate>& out) const {
        out.clear();
        if (!finite_) {
            out = all_;
            return;
        }
        Vec2 c0 = at_(i0, j0), c1 = at_(std::min(i1, n_ - 1), std::min(j1, n_ - 1));
        double cx = (static_cast<double>(c0.x) + c1.x) * 0.5, cz = (static_cast<double>(c0.y) + c1.y) * 0.5;
        double wx = static_cast<double>(c1.x) - c0.x, wz = static_cast<double>(c1.y) - c0.y;
        double h = 0.5 * std::sqrt(wx * wx + wz * wz);
        std::vector<double>& squared = work.squared;
        squared.resize(pool.size());
        double nearest2 = 1e300;
        for (size_t k = 0; k < pool.size(); ++k) {
            squared[k] = segmentSquared(segments_[pool[k].id], cx, cz);
            nearest2 = std::min(nearest2, squared[k]);
        }
        double nearest = std::sqrt(nearest2);
        double margin = 1e-2 + 1e-4 * (extent_ + std::fabs(cx) + std::fabs(cz) + nearest + h);
        double reach = nearest + 2 * h + margin;
        for (size_t k = 0; k < pool.size(); ++k)
            if (squared[k] <= reach * reach)
                out.push_back({pool[k].id, static_cast<float>(std::sqrt(squared[k]) - h - margin)});
        std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
            return a.lowest < b.lowest || (a.lowest == b.lowest && a.id < b.id);
        });
    }

    std::vector<Segment> segments_;
    std::vector<Candidate> all_;  // every segment, with no bound
    int32_t regionsPerSide_ = 0;
    std::vector<std::vector<Candidate>> regions_;  // row by row
    mutable std::vector<GroupRow> groupRows_;
    int32_t n_;
    int32_t blocks_;  // along each side
    std::function<Vec2(int32_t, int32_t)> at_;
    float far_, bumpHeight_;
    bool finite_ = true;
    bool skips_ = false;  // whether Areas may leave the ground as it is
    double extent_ = 0;
};

RoadPoint nearestOnRoad(const std::vector<Vec3>& road, float x, float z) {
    if (road.size() == 1) return pointRoad(road[0], x, z);
    std::vector<Segment> segments = segmentsOf(road);
    std::vector<Candidate> all;
    for (size_t k = 0; k < segments.size(); ++k) all.push_back({static_cast<uint32_t>(k), -INFINITY});
    return nearestAmong(segments, all.data(), all.size(), x, z);
}

// Chunks of work handed out by number; whoever takes one reports it done.
class ChunkQueue {
public:
    explicit ChunkQueue(int32_t chunks) : chunks_(chunks) {}

    template <class F>
    void drain(const F& run) {
        for (int32_t c = next_.fetch_add(1); c < chunks_; c = next_.fetch_add(1)) {
            run(c);
            std::lock_guard<std::mutex> lock(mutex_);
            if (++done_ == chunks_) allDone_.notify_all();
        }
    }

    void waitUntilDone() {
        std::unique_lock<std::mutex> lock(mutex_);
        allDone_.wait(lock, [this] { return done_ == chunks_; });
    }

private:
    const int32_t chunks_;
    std::atomic<int32_t> next_{0};
    std::mutex mutex_;
    std::condition_variable allDone_;
    int32_t done_ = 0;
};

struct Fields {
    int32_t seed;
    Vec3 size;
    float hillScale, roughness, roadWidth, shoulder, bumpHeight;
};

// The ground of the whole grid: four octaves of hills plus the rough ground, as layers read
// column by column along each row.
class Ground {
public:
    static constexpr size_t kOctaves = 4;
    struct Rows {
        std::array<GridLayer::Rows, kOctaves + 1> layers;  // the hills' octaves, then the rough ground
    };

    // `xs`: the x of every column.
    Ground(const Fields& f, const std::vector<float>& xs) : size_(f.size.y), roughness_(f.roughness) {
        auto s = static_cast<uint32_t>(f.seed);
        hs_ = std::max(f.hillScale, 0.1f);
        std::vector<float> coords(xs.size());
        for (size_t i = 0; i < xs.size(); ++i) coords[i] = xs[i] / hs_;
        for (size_t k = 0; k < kOctaves; ++k) {
            layers_.emplace_back(coords, s + static_cast<uint32_t>(k) * 101u);
            for (float& c : coords) c *= 2.03f;
        }
        for (size_t i = 0; i < xs.size(); ++i) coords[i] = xs[i] / 1.7f;
        layers_.emplace_back(coords, s + 7u);
    }

    void toRow(float z, Rows& rows) const {
        float c = z / hs_;
        for (size_t k = 0; k < kOctaves; ++k) {
            layers_[k].toRow(c, rows.layers[k]);
            c *= 2.03f;
        }
        layers_[kOctaves].toRow(z / 1.7f, rows.layers[kOctaves]);
    }

    float at(size_t column, const Rows& rows) const {
        float sum = 0, amp = 0.5f, norm = 0;
        for (size_t k = 0; k < kOctaves; ++k) {
            sum += amp * layers_[k].at(column, rows.layers[k]);
            norm += amp;
            amp *= 0.5f;
        }
        float hills = size_ * (0.5f + 0.5f * (sum / norm));
        float rough = roughness_ * layers_[kOctaves].at(column, rows.layers[kOctaves]);
        return hills + rough;
    }

private:
    float size_, roughness_, hs_;
    std::vector<GridLayer> layers_;
};

// 1 on the road .. 0 off it, at `distance` from the centre line; `t` for the blend below.
float offRoad(const Fields& f, float distance) {
    return smoothstep(f.roadWidth * 0.5f, f.roadWidth * 0.5f + f.shoulder, distance);
}

// The distance from which offRoad gives 1 exactly (NaN if it never does): a quotient of
// floats rounds monotonically, so x >= e1 gives (x - e0) / (e1 - e0) >= 1.
float allGroundFrom(const Fields& f) {
    float e0 = f.roadWidth * 0.5f, e1 = f.roadWidth * 0.5f + f.shoulder;
    return e1 > e0 ? e1 : e1 <= e0 ? e0 : NAN;
}

// The ground blended into the bumpy road by the distance from it (`t` from offRoad).
// `cells` keep the bumps' lattice corners for the next sample.
float withRoad(const Fields& f, float ground, const RoadPoint& r, float t, std::array<Corners, 2>& cells) {
    if (t == 1.0f && std::isfinite(r.along) && std::isfinite(r.lateral)) {
        float lo = r.height, hi = r.height;
        addBumps(f.bumpHeight, lo, hi);
        if (sumGivesGround(ground, lo, hi)) return ground;
    }
    auto s = static_cast<uint32_t>(f.seed);
    float bumps = f.bumpHeight * (0.6f * valueNoise(r.along / 2.5f, r.lateral / 3.0f, s + 13u, cells[0]) +
                                  0.4f * valueNoise(r.along / 1.1f, r.lateral / 1.5f, s + 17u, cells[1]));
    float onRoad = r.height + bumps;
    return onRoad + (ground - onRoad) * t;
}

// What generation reads of the fields, per sample.
Fields fieldsOf(const TerrainShape& s) {
    return Fields{s.seed, s.size, s.hillScale, s.roughness, s.roadWidth, s.shoulder, s.bumpHeight};
}

// One grid being generated. The rows go out in small chunks to whoever is free: the thread
// that waits for the result takes them too, so a helper the machine is slow to start costs
// nothing, and once every chunk is done the result is ready without waiting for helpers to
// finish. Helpers hold the generation itself, so that it lasts as long as any of them.
class Generation final : public TerrainWork, public std::enable_shared_from_this<Generation> {
public:
    static constexpr int32_t kChunkRows = 4;

    explicit Generation(TerrainShape shape)
        : shape_(std::move(shape)),
          f_(fieldsOf(shape_)),
          n_(shape_.samples),
          chunks_((n_ + kChunkRows - 1) / kChunkRows),
          queue_(chunks_),
          lows_(static_cast<size_t>(chunks_), 1e30f),
          highs_(static_cast<size_t>(chunks_), -1e30f) {
        size_t count = static_cast<size_t>(n_) * static_cast<size_t>(n_);
        data_.heights.resize(count);
        data_.roadWeights.assign(count, 0.0f);
        auto at = [f = f_, step = shape_.spacing](int32_t i, int32_t j) {
            return Vec2(-f.size.x * 0.5f + static_cast<float>(i) * step.x,
                        -f.size.z * 0.5f + static_cast<float>(j) * step.y);
        };
        if (shape_.road.size() > 1)
            index_ = std::make_unique<RoadIndex>(shape_.road, n_, at, allGroundFrom(f_), f_.bumpHeight);
        xs_.resize(static_cast<size_t>(n_));
        for (int32_t i = 0; i < n_; ++i) xs_[static_cast<size_t>(i)] = at(i, 0).x;
        ground_ = std::make_unique<Ground>(f_, xs_);
    }

    void startHelpers() {
        if (helpersStarted_) return;
        helpersStarted_ = true;
        size_t count = data_.heights.size();
        int32_t helpers = count < 16384 ? 0 : static_cast<int32_t>(std::clamp(usableCores(), 1u, 4u)) - 1;
        for (int32_t h = 0; h < helpers; ++h) {
            try {
                std::thread([self = shared_from_this()] { self->drain(); }).detach();
            } catch (const std::system_error&) {
                break;  // no thread to be had: the waiting one does the rest
            }
        }
    }

    std::shared_ptr<const TerrainData> wait() override {
        if (result_) return result_;
        startHelpers();
        drain();
        queue_.waitUntilDone();
        data_.minHeight = *std::min_element(lows_.begin(), lows_.end());
        data_.maxHeight = *std::max_element(highs_.begin(), highs_.end());
        if (data_.maxHeight - data_.minHeight < 1e-3f)
            data_.maxHeight = data_.minHeight + 1e-3f;  // a flat field still has a range
        result_ = std::make_shared<const TerrainData>(std::move(data_));
        return result_;
    }

private:
    // What one thread keeps from chunk to chunk: every part is checked against the sample it
    // is used for, so any chunk may follow any other.
    struct Scratch {
        Ground::Rows rows;
        std::array<Corners, 2> bumpCells;
        RoadIndex::BlockRow blocks;
    };

    void drain() {
        Scratch scratch;
        queue_.drain([this, &scratch](int32_t c) {
            band(c * kChunkRows, std::min(n_, (c + 1) * kChunkRows), scratch, lows_[static_cast<size_t>(c)],
                 highs_[static_cast<size_t>(c)]);
        });
    }

    // Rows [j0, j1): every sample is a function of its place alone, so the heights are the
    // same however the rows are shared out.
    void band(int32_t j0, int32_t j1, Scratch& scratch, float& lo, float& hi) {
        const std::vector<Vec3>& road = shape_.road;
        Ground::Rows& rows = scratch.rows;
        std::array<Corners, 2>& bumpCells = scratch.bumpCells;
        RoadIndex::BlockRow& blocks = scratch.blocks;
        for (int32_t j = j0; j < j1; ++j) {
            float z = -f_.size.z * 0.5f + static_cast<float>(j) * shape_.spacing.y;
            ground_->toRow(z, rows);
            size_t row = static_cast<size_t>(j) * static_cast<size_t>(n_);
            for (int32_t i = 0; i < n_; ++i) {
                float x = xs_[static_cast<size_t>(i)];
                float h = ground_->at(static_cast<size_t>(i), rows);
                size_t k = row + static_cast<size_t>(i);
                if (index_ && index_->keepsGround(i, j, h, blocks)) {
                    data_.roadWeights[k] = 0.0f;  // all ground: 1 - offRoad, which is 1
                } else if (!road.empty()) {
                    RoadPoint r = index_ ? index_->nearest(i, j, x, z, blocks) : pointRoad(road[0], x, z);
                    float t = offRoad(f_, r.distance);
                    h = withRoad(f_, h, r, t, bumpCells);
                    data_.roadWeights[k] = 1.0f - t;
                }
                data_.heights[k] = h;
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        }
    }

    const TerrainShape shape_;
    const Fields f_;
    const int32_t n_;
    const int32_t chunks_;
    ChunkQueue queue_;
    std::vector<float> lows_, highs_;  // per chunk
    std::vector<float> xs_;            // per column
    std::unique_ptr<RoadIndex> index_;
    std::unique_ptr<Ground> ground_;
    TerrainData data_;  // filled chunk by chunk, then moved into result_
    // Only the thread that starts the generation and waits for it touches these.
    bool helpersStarted_ = false;
    std::shared_ptr<const TerrainData> result_;
};

template <class T>
void appendBits(std::vector<uint32_t>& key, T value) {
    static_assert(sizeof(T) == sizeof(uint32_t));
    uint32_t bits = 0;  // std::bit_cast, which the browser build's C++ library lacks
    std::memcpy(&bits, &value, sizeof bits);
    key.push_back(bits);
}

}  // namespace

std::vector<uint32_t> TerrainShape::key() const {
    std::vector<uint32_t> key;
    appendBits(key, seed);
    appendBits(key, samples);
    for (float v : {size.x, size.y, size.z, hillScale, roughness, roadWidth, shoulder, bumpHeight})
        appendBits(key, v);
    for (const Vec3& v : road)
        for (float c : {v.x, v.y, v.z}) appendBits(key, c);
    return key;
}

std::shared_ptr<TerrainWork> startTerrainGeneration(TerrainShape shape, bool beside) {
    auto g = std::make_shared<Generation>(std::move(shape));
    if (beside) g->startHelpers();
    return g;
}

float terrainRoadWeight(const std::vector<Vec3>& road, float roadWidth, float shoulder, float x, float z) {
    if (road.empty()) return 0.0f;
    Fields f{};
    f.roadWidth = roadWidth;
    f.shoulder = shoulder;
    return 1.0f - offRoad(f, nearestOnRoad(road, x, z).distance);
}

}  // namespace bh
