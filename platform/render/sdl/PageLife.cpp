// PageLife on the desktop: no page; window focus is SDL's window events.
#include "platform/render/sdl/PageLife.h"

namespace bh {

PageAttention pageAttention() {
    return {};
}

SafeInsets pageSafeInsets() {
    return {};
}

BufferDensity bufferDensity(float pixelsPerPoint) {
    return {pixelsPerPoint, false, ResolutionPolicy::desktop()};
}

void chooseBufferDensity(float) {}

void keepScreenOn(bool) {}

void countDrawnFrame(float, float) {}

float lastSmallestTextPoints() {
    return 0;
}

double pagePointsWide() {
    return 0;
}

}  // namespace bh
