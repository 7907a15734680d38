// PageProbe on the desktop: no page to offer anything to.
#include "platform/render/sdl/PageProbe.h"

namespace bh {

void offerEngineToPage(Engine*) {}

Engine* engineOfferedToPage() {
    return nullptr;
}

}  // namespace bh
