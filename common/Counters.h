// Stored counters (money, records) stop at the ends of the int32 range instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

namespace counters {

// a + b, held to the int32 range. b may be any sum of int32 terms that fits in 64 bits.
constexpr int32_t saturatingAdd(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace counters
