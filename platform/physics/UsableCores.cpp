// Cores on the desktop. A taskset or a container's limit narrows them, which
// hardware_concurrency does not see: helpers beyond them would only take turns.
#include "platform/physics/internal/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace bh {

unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace bh
