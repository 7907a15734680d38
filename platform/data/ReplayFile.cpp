// The replay file's layout, little-endian throughout:
//   "BOXHAUL-RUN\n", u32 format, text game version, text level, u64 data hash,
//   f32 step seconds, f32 finish time, i32 money, u32 pose every, u32 bodies, u32 steps,
//   u32 runs, then each run of equal steps: varint length, f32 throttle, f32 steer, u8 flags
//   (1: reset, 2: the level set the velocity, then three f32 of it follow);
//   u32 samples, then each sample's bodies: position in mm and rotation in 1/32767, each
//   component a zigzag varint of its change since the body's last sample;
//   u32 CRC-32 of everything before it.
// Runs of equal steps make held keys cheap, and small changes of pose make small varints: a
// 90 s run with a few boxes stays well inside 64 KB.
#include "platform/data/ReplayFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace bh {

namespace {

constexpr std::string_view kMagic = "BOXHAUL-RUN\n";
// Positions are kept to the millimetre: 1.25 m is stored as 1250.
constexpr float kMillimetres = 1000.0f;
// Maps -1..1 onto -32767..32767, a step of about 0.00003.
constexpr float kRotationScale = 32767.0f;
// toMillimetres clamps to this and decodeReplay refuses anything beyond it, so the two must share
// the value.
constexpr double kMaxPositionMm = 1.0e9;  // a million metres: far beyond any level
constexpr uint32_t kMaxPoseEvery = 600;
// A step's flags byte; files of this format written before the velocity flag hold 0 or 1.
constexpr uint8_t kFlagReset = 1;
// The flags are bits and combine: 3 is a reset that also sets the velocity. decodeReplay refuses
// any other bit.
constexpr uint8_t kFlagVelocity = 2;

// The common reflected CRC-32, one table lookup a byte; the table is built on the first call. The
// text "123456789" gives 0xCBF43926, a handy check after a change here.
uint32_t crc32Of(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t bitsOf(float v) {
    return floatBits(v);
}
// Copies the bits with memcpy, since reading a uint32_t through a float pointer is undefined.
float floatOf(uint32_t bits) {
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Appends fields to a byte string. Numbers are split by shifts, so the file is the same whatever
// the machine's byte order: 0x01020304 goes out as 04 03 02 01.
class Writer {
public:
    void raw(std::string_view s) { out_.append(s); }
    void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void f32(float v) { u32(bitsOf(v)); }
    void text(std::string_view s) {
        // Longer text is cut, not refused, at the same limit beyond which Reader::text fails.
        s = s.substr(0, ReplayLimits::kMaxText);
        u8(static_cast<uint8_t>(s.size()));
        raw(s);
    }
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes AC 02.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small changes either way stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. The left shift is done unsigned because it could overflow as signed.
    void zigzag(int64_t v) { varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

// Reads with a bound check on every field; the first fault sticks and names the field.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void fail(const std::string& what) {
        // Later faults mostly follow from the first, so the first message is the one kept.
        if (error_.empty()) error_ = what;
    }
    size_t left() const { return in_.size() - at_; }
    // Checks that `n` bytes are there but does not move on; the caller advances at_. After a fault
    // it refuses every read, so the number readers return 0 and a caller may read several fields
    // before testing ok().
    bool take(size_t n, const char* what) {
        if (!ok()) return false;
        if (left() < n) {
            fail(std::string("cut short in ") + what);
            return false;
        }
        return true;
    }
    uint8_t u8(const char* what) {
        if (!take(1, what)) return 0;
        return static_cast<uint8_t>(in_[at_++]);
    }
    uint32_t u32(const char* what) {
        if (!take(4, what)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in_[at_++])) << (8 * i);
        return v;
    }
    uint64_t u64(const char* what) {
        if (!take(8, what)) return 0;
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(in_[at_++])) << (8 * i);
        return v;
    }
    float f32(const char* what) {
        float v = floatOf(u32(what));
        // A value that is not finite is still returned, so the caller has to test ok() before
        // using it.
        if (ok() && !std::isfinite(v)) fail(std::string(what) + " is not a finite number");
        return v;
    }
    std::string text(const char* what) {
        size_t n = u8(what);
        if (n > ReplayLimits::kMaxText) fail(std::string(what) + " is longer than 64 characters");
        // Also returns empty after the length fault above, since take() refuses once an error is
        // set.
        if (!take(n, what)) return {};
        std::string s(in_.substr(at_, n));
        at_ += n;
        // Bytes from 0x80 up fail whether char is signed (they are below 0x20) or unsigned (they
        // are above 0x7e).
        for (char c : s)
            if (c < 0x20 || c > 0x7e) {
                fail(std::string(what) + " holds a character that is not printable ASCII");
                return {};
            }
        return s;
    }
    uint64_t varint(const char* what) {
        uint64_t v = 0;
        // Shifts 0 to 63 allow ten bytes, enough for 64 bits. A tenth byte that still asks for
        // more is a fault, so bad input cannot keep the loop going.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = u8(what);
            if (!ok()) return 0;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        fail(std::string(what) + " is a number of more than 64 bits");
        return 0;
    }
    int64_t zigzag(const char* what) {
        uint64_t v = varint(what);
        // Undoes Writer::zigzag: the low bit gives a mask of 0 or -1, so 4 becomes 2, and 3
        // becomes 1 ^ -1 = -2.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }

private:
    std::string_view in_;
    size_t at_ = 0;
    std::string error_;
};

int64_t toMillimetres(float metres) {
    double mm = std::round(static_cast<double>(metres) * kMillimetres);
    // Written as a negated test so that NaN lands here as well; casting NaN to an integer would be
    // undefined.
    if (!(mm > -kMaxPositionMm)) return static_cast<int64_t>(-kMaxPositionMm);
    if (!(mm < kMaxPositionMm)) return static_cast<int64_t>(kMaxPositionMm);
    return static_cast<int64_t>(mm);
}

// A unit quaternion with w >= 0 (q and -q are the same turn), as four small integers.
std::array<int32_t, 4> quantize(Quat q) {
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // A rotation with no usable length (zero, tiny or not finite) is stored as no turn, which also
    // avoids dividing by zero.
    if (!(len > 1e-6f) || !std::isfinite(len)) q = Quat(1, 0, 0, 0), len = 1;
    float sign = q.w < 0 ? -1.0f : 1.0f;
    auto one = [&](float c) {
        // Rounding can push a component just past 1; the clamp keeps the result within ±32767, the
        // range decodeReplay accepts. A component of 0.5 becomes 16384.
        return static_cast<int32_t>(std::lround(std::clamp(sign * c / len, -1.0f, 1.0f) * kRotationScale));
    };
    return {one(q.w), one(q.x), one(q.y), one(q.z)};
}

Quat unquantize(const std::array<int32_t, 4>& c) {
    // The order is w, x, y, z, as quantize returns it.
    Quat q(c[0] / kRotationScale, c[1] / kRotationScale, c[2] / kRotationScale, c[3] / kRotationScale);
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Rounding leaves the length slightly off 1 (four components of 0.5 come back as about
    // 0.500015), so it is normalised again. Four zeros give no turn.
    return len > 1e-6f ? Quat(q.w / len, q.x / len, q.y / len, q.z / len) : Quat(1, 0, 0, 0);
}

}  // namespace

// Fields carry no names in the file, so the order here must match decodeReplay read for read. The
// limits are checked there and not here: a run that exceeds them encodes, but does not load.
std::string encodeReplay(const Replay& r) {
    Writer w;
    w.raw(kMagic);
    // The current format is written even for a run that was decoded from an older one.
    w.u32(Replay::kFormat);
    w.text(r.gameVersion);
    w.text(r.level);
    w.u64(r.dataHash);
    w.f32(r.stepSeconds);
    w.f32(r.finishTime);
    // A negative amount goes out as its two's complement bits, and the decoder casts it back.
    w.u32(static_cast<uint32_t>(r.money));
    w.u32(static_cast<uint32_t>(r.vehicle));
    w.u32(r.poseEvery);
    w.u32(r.bodies);
    w.u32(static_cast<uint32_t>(r.steps.size()));
    // Runs of equal steps.
    std::vector<std::pair<uint64_t, RunStep>> runs;
    for (const RunStep& s : r.steps) {
        // Controls are compared by their bits, so 0 and -0 stay apart and playback gets exactly
        // what was recorded. A step that resets or sets the velocity stands in a run of its own.
        // Holding the same keys for 120 steps takes 10 bytes: one for the length, eight for the
        // two controls and one for the flags.
        if (!runs.empty() && bitsOf(runs.back().second.throttle) == bitsOf(s.throttle) &&
            bitsOf(runs.back().second.steer) == bitsOf(s.steer) && runs.back().second.reset == s.reset &&
            !s.reset && !s.setsVelocity && !runs.back().second.setsVelocity)
            ++runs.back().first;
        else
            runs.push_back({1, s});
    }
    w.u32(static_cast<uint32_t>(runs.size()));
    for (const auto& [n, s] : runs) {
        w.varint(n);
        w.f32(s.throttle);
        w.f32(s.steer);
        w.u8(static_cast<uint8_t>((s.reset ? kFlagReset : 0) | (s.setsVelocity ? kFlagVelocity : 0)));
        if (s.setsVelocity)
            for (int k = 0; k < 3; ++k) w.f32(s.velocity[k]);
    }
    size_t samples = r.samples();
    w.u32(static_cast<uint32_t>(samples));
    // Starting from zero makes each body's first sample its full value. The decoder must start
    // from the same zeros.
    std::vector<std::array<int64_t, 3>> lastPos(r.bodies, {0, 0, 0});
    std::vector<std::array<int32_t, 4>> lastRot(r.bodies, {0, 0, 0, 0});
    for (size_t i = 0; i < samples; ++i)
        for (uint32_t b = 0; b < r.bodies; ++b) {
            const BodyPose& p = r.pose(i, b);
            for (int k = 0; k < 3; ++k) {
                int64_t mm = toMillimetres(p.position[k]);
                // The change is taken between rounded values, so rounding errors do not add up
                // over a run. From 12.345 m to 12.350 m the change is 5, zigzag 10, a single byte.
                w.zigzag(mm - lastPos[b][k]);
                lastPos[b][k] = mm;
            }
            std::array<int32_t, 4> q = quantize(p.rotation);
            for (int k = 0; k < 4; ++k) {
                w.zigzag(static_cast<int64_t>(q[k]) - lastRot[b][k]);
                lastRot[b][k] = q[k];
            }
        }
    // Taken before the sum itself is appended, so it covers the magic and all fields.
    uint32_t crc = crc32Of(w.bytes());
    w.u32(crc);
    return std::move(w.bytes());
}

// Size, magic and check sum are tested before any field is read, so damage is reported as such and
// not as some odd field. The run is built in `r` and moved to `out` at the end: a failure leaves
// `out` as it was.
bool decodeReplay(std::string_view bytes, Replay& out, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = what;
        return false;
    };
    if (bytes.size() > ReplayLimits::kMaxBytes) return fail("larger than 1 MB");
    if (bytes.substr(0, kMagic.size()) != kMagic) return fail("not a replay file (bad magic)");
    // Makes sure the last four bytes are not part of the magic, which the cuts below rely on.
    if (bytes.size() < kMagic.size() + 4) return fail("cut short before its check sum");
    std::string_view body = bytes.substr(0, bytes.size() - 4);
    Reader tail(bytes.substr(bytes.size() - 4));
    if (tail.u32("check sum") != crc32Of(body)) return fail("damaged (its check sum does not match)");

    Reader in(body.substr(kMagic.size()));
    Replay r;
    uint32_t format = in.u32("format");
    if (in.ok() && (format < 1 || format > Replay::kFormat))
        return fail("format " + std::to_string(format) + " is not one this game reads (it reads 1 and 2)");
    r.gameVersion = in.text("game version");
    r.level = in.text("level");
    r.dataHash = in.u64("data hash");
    r.stepSeconds = in.f32("step seconds");
    if (in.ok() && !(r.stepSeconds > 0 && r.stepSeconds <= 1)) in.fail("step seconds out of range");
    r.finishTime = in.f32("finish time");
    if (in.ok() && r.finishTime < 0) in.fail("finish time is negative");
    r.money = static_cast<int32_t>(in.u32("money"));
    // Runs from before the vehicle was written name none.
    r.vehicle = format >= 2 ? static_cast<int32_t>(in.u32("vehicle")) : -1;
    if (in.ok() && r.vehicle < -1) in.fail("vehicle out of range");
    r.poseEvery = in.u32("pose interval");
    if (in.ok() && (r.poseEvery < 1 || r.poseEvery > kMaxPoseEvery)) in.fail("pose interval out of range");
    r.bodies = in.u32("body count");
    if (in.ok() && (r.bodies < 1 || r.bodies > ReplayLimits::kMaxBodies))
        in.fail("body count out of range (1 to 32)");
    uint32_t stepCount = in.u32("step count");
    if (in.ok() && stepCount > ReplayLimits::kMaxSteps) in.fail("more steps than half an hour of play");
    uint32_t runs = in.u32("run count");
    if (in.ok() && runs > stepCount) in.fail("more runs than steps");
    // Stops before the reserve below, so memory is sized by a step count already known to be
    // within the limit.
    if (!in.ok()) return fail(in.error());
    r.steps.reserve(stepCount);
    for (uint32_t i = 0; i < runs && in.ok(); ++i) {
        // Names the run by the index of its first step, for the messages.
        std::string where = "step " + std::to_string(r.steps.size());
        uint64_t n = in.varint(where.c_str());
        RunStep s;
        s.throttle = in.f32(where.c_str());
        s.steer = in.f32(where.c_str());
        uint8_t flags = in.u8(where.c_str());
        if (flags & kFlagVelocity) {
            s.setsVelocity = true;
            for (int k = 0; k < 3; ++k) s.velocity[k] = in.f32(where.c_str());
        }
        // Failed reads hand back 0, so the checks below would otherwise judge values that were
        // never in the file.
        if (!in.ok()) break;
        // Compared with the steps left instead of adding to the size, so a huge `n` cannot
        // overflow: with 90 of 100 steps read, at most 10 are allowed. This also bounds the insert
        // below.
        if (n < 1 || n > stepCount - r.steps.size()) {
            in.fail(where + ": a run longer than the steps left");
            break;
        }
        if (std::fabs(s.throttle) > 1 || std::fabs(s.steer) > 1) {
            in.fail(where + ": a control beyond -1..1");
            break;
        }
        if (flags & ~(kFlagReset | kFlagVelocity)) {
            in.fail(where + ": a step flag this game does not know");
            break;
        }
        if (s.setsVelocity &&
            !(std::isfinite(s.velocity.x) && std::isfinite(s.velocity.y) && std::isfinite(s.velocity.z))) {
            in.fail(where + ": a velocity that is not a number");
            break;
        }
        s.reset = (flags & kFlagReset) != 0;
        r.steps.insert(r.steps.end(), n, s);
    }
    // Too many steps were refused in the loop; this catches too few.
    if (in.ok() && r.steps.size() != stepCount) in.fail("the runs do not add up to the step count");
    uint32_t samples = in.u32("sample count");
    // One sample for the start and one after every poseEvery steps: 100 steps at an interval of 6
    // make 100 / 6 + 1 = 17.
    if (in.ok() && samples != stepCount / r.poseEvery + 1)
        in.fail("sample count does not match the steps and the pose interval");
    if (!in.ok()) return fail(in.error());
    // Each pose takes at least 7 bytes: a count beyond what is left is refused before any
    // allocation follows it.
    if (static_cast<uint64_t>(samples) * r.bodies * 7 > in.left()) return fail("cut short in the poses");
    r.poses.reserve(static_cast<size_t>(samples) * r.bodies);
    std::vector<std::array<int64_t, 3>> pos(r.bodies, {0, 0, 0});
    std::vector<std::array<int64_t, 4>> rot(r.bodies, {0, 0, 0, 0});
    for (uint32_t i = 0; i < samples && in.ok(); ++i)
        for (uint32_t b = 0; b < r.bodies && in.ok(); ++b) {
            std::string where = "pose " + std::to_string(i) + " of body " + std::to_string(b);
            BodyPose p;
            for (int k = 0; k < 3; ++k) {
                int64_t d = in.zigzag(where.c_str());
                // The change is bounded first, so the sum after it cannot overflow. Twice the
                // limit is the longest valid move, from one end of the range to the other.
                if (std::llabs(d) > static_cast<int64_t>(2 * kMaxPositionMm) ||
                    std::llabs(pos[b][k] + d) > static_cast<int64_t>(kMaxPositionMm)) {
                    in.fail(where + ": a position out of range");
                    // Leaves the component loop; the in.ok() tests then end the loops around it.
                    // The unfinished pose still goes into `r`, which is dropped.
                    break;
                }
                pos[b][k] += d;
                p.position[k] = static_cast<float>(static_cast<double>(pos[b][k]) / kMillimetres);
            }
            std::array<int32_t, 4> q{};
            for (int k = 0; k < 4 && in.ok(); ++k) {
                int64_t d = in.zigzag(where.c_str());
                // 65534 is the way from -32767 to 32767, the largest change there can be.
                if (std::llabs(d) > 65534 || std::llabs(rot[b][k] + d) > 32767) {
                    in.fail(where + ": a rotation out of range");
                    break;
                }
                rot[b][k] += d;
                q[k] = static_cast<int32_t>(rot[b][k]);
            }
            p.rotation = unquantize(q);
            r.poses.push_back(p);
        }
    if (in.ok() && in.left() != 0) in.fail("bytes after the poses");
    if (!in.ok()) return fail(in.error());
    out = std::move(r);
    return true;
}

BodyPose replayPoseAt(const Replay& r, uint32_t body, float seconds) {
    size_t n = r.samples();
    // Without samples, or for a body the run does not have, the result is a default pose.
    if (n == 0 || body >= r.bodies) return {};
    float sampleSeconds = r.stepSeconds * static_cast<float>(r.poseEvery);
    // The place in the samples, counted from 0: with steps of 1/60 s and a pose every 6, a sample
    // lasts 0.1 s and 0.25 s gives 2.5, halfway between samples 2 and 3. Times before the start
    // give the first pose.
    float at = sampleSeconds > 0 ? std::max(0.0f, seconds) / sampleSeconds : 0.0f;
    // Past the last sample (or a time no float index can hold): the last pose.
    if (!(at < static_cast<float>(n - 1))) return r.pose(n - 1, body);
    // The return above leaves `at` below n - 1, so sample i + 1 exists.
    size_t i = static_cast<size_t>(at);
    float f = at - static_cast<float>(i);
    const BodyPose& a = r.pose(i, body);
    const BodyPose& b = r.pose(i + 1, body);
    // slerp takes the shorter way round, which matters because the stored w >= 0 form can give
    // neighbouring samples opposite signs.
    return {glm::mix(a.position, b.position, f), glm::slerp(a.rotation, b.rotation, f)};
}

uint32_t replayCheckSum(std::string_view bytes) {
    // The sum covers all the bytes given, while the one stored in a replay leaves out its own last
    // four.
    return crc32Of(bytes);
}

// The FNV-1a step, wrapping at 64 bits. The result can seed the next call: hashing "b" with the
// hash of "a" as seed equals hashing "ab" at once. Empty input returns the seed.
uint64_t hashBytes(std::string_view bytes, uint64_t seed) {
    uint64_t h = seed;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace bh
