// Storage of the service locator.
#include "platform/core/Services.h"

namespace bh {
Services& services() {
    static Services s;
    return s;
}
}  // namespace bh
