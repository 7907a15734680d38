// PageLife on the desktop: no page; window focus is SDL's window events.
#include "platform/render/sdl/PageLife.h"

namespace bh {

PageAttention pageAttention() {
    return {};
}

SafeInsets pageSafeInsets() {
    return {};
}

void keepScreenOn(bool) {}

void countDrawnFrame() {}

}  // namespace bh
