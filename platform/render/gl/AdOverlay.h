// AdOverlay: the local ad stand-in's screens: full-screen adverts, the banner strip and the
// mediation debugger, drawn from LocalAdService's models.
#pragma once

#include "platform/ads/LocalAdService.h"
#include "platform/ui/Ui.h"

namespace bh {

class UiRenderer;

// Where the controls of the drawn screens are, in reference units, for the pointer.
struct AdOverlayHits {
    bool closeShown = false;  // a close control is drawn and works
    Rect close;
    bool creativeShown = false;  // the advert itself (a tap is a click)
    Rect creative;
};

// Draws whatever the service shows now; the banner goes under full-screen screens.
AdOverlayHits drawAdScreens(UiRenderer& ui, const AdScreens& screens);

}  // namespace bh
