// Money as every screen writes it: "$" and the whole amount ("$2000", "-$40"), the garage's way.
#pragma once

#include <cstdint>
#include <string>

namespace cash {

inline std::string text(int64_t amount) {
    return (amount < 0 ? "-$" : "$") + std::to_string(amount < 0 ? -amount : amount);
}

}  // namespace cash
