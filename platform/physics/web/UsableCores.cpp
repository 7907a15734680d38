// The browser build has no threads: the terrain is worked out by the one that asks for it.
#include "platform/physics/internal/UsableCores.h"

namespace bh {

unsigned usableCores() {
    return 1;
}

}  // namespace bh
