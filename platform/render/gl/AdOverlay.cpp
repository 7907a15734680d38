// AdOverlay: test adverts that look like adverts, and a readable debugger panel.
#include "platform/render/gl/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/gl/UiRenderer.h"
#include "platform/ui/Language.h"
#include "platform/ui/Message.h"
#include "platform/ui/NumberFormat.h"

namespace bh {

namespace {
// Paints the ad service's models as screens and reports where the pointer can act on them.
// drawAdScreens picks the screens from the models' flags and paints them back to front; the
// full-screen advert and the debugger fill the hit areas it returns, while the banner reports
// none. Cards and panels have fixed places in reference units, but backdrops and the banner's edge
// follow the real window. Nothing is kept between calls, so hit areas hold only for the drawing
// that produced them.
const Vec4 kWhite{1, 1, 1, 1};
const Vec4 kInk{0.11f, 0.12f, 0.15f, 1};
const Vec4 kMuted{0.45f, 0.48f, 0.55f, 1};

// A colour pair picked from the unit, so that different units look like different adverts.
void creativeColours(const std::string& unit, Vec4& a, Vec4& b) {
    static const Vec4 palette[][2] = {
        {{0.98f, 0.55f, 0.18f, 1}, {0.86f, 0.20f, 0.35f, 1}},
        {{0.20f, 0.70f, 0.95f, 1}, {0.30f, 0.30f, 0.85f, 1}},
        {{0.35f, 0.85f, 0.45f, 1}, {0.05f, 0.55f, 0.55f, 1}},
    };
    // The hash wraps as unsigned and depends on the unit's text alone, so a unit keeps its colours
    // from run to run. The cast makes bytes above 127 count the same whether char is signed or
    // not. For "ab": 97 * 31 + 98 = 3105, and 3105 % 3 = 0 picks the first pair.
    unsigned h = 0;
    for (char c : unit) h = h * 31u + static_cast<unsigned char>(c);
    // The divisor has to match the number of palette rows.
    const auto& p = palette[h % 3];
    a = p[0];
    b = p[1];
}

Vec4 stateColour(AdUnitState s) {
    switch (s) {
        case AdUnitState::Ready:
            return {0.20f, 0.68f, 0.35f, 1};
        case AdUnitState::Loading:
            return {0.95f, 0.65f, 0.15f, 1};
        case AdUnitState::Showing:
            return {0.25f, 0.55f, 0.95f, 1};
        case AdUnitState::Failed:
            return {0.86f, 0.25f, 0.25f, 1};
        case AdUnitState::Idle:
            // Idle leaves the switch for the grey below, which also serves a value outside the
            // enum.
            break;
    }
    return {0.55f, 0.57f, 0.62f, 1};
}

// Fills the close hit area only once closing is allowed. During the countdown closeShown keeps its
// false default, so the control is visible but not reported as working.
Rect closeButton(UiRenderer& ui, const Rect& card, const FullScreenAdModel& f, AdOverlayHits& hits) {
    Rect c{card.x + card.w - 62, card.y + 14, 48, 48};
    ui.shadow(c, Vec4(0, 0, 0, 0.25f), 24, 6);
    ui.circle(c, Vec4(0.08f, 0.08f, 0.1f, 0.82f));
    if (f.closeAllowed) {
        ui.icon({c.x + 13, c.y + 13, 22, 22}, "cross", kWhite);
        hits.closeShown = true;
        // The hit area reaches 8 units past the circle on each side, 64 by 64 in all, for easier
        // tapping.
        hits.close = {c.x - 8, c.y - 8, c.w + 16, c.h + 16};
    } else {
        // Until closing is allowed the control counts down, ringed by the time left.
        double left = std::max(0.0, f.closeAfterSeconds - f.secondsShown);
        // The ring stays whole and only fades, from opacity 0.75 to 0.25. With 5 s to wait and 3.2
        // s shown, left is 1.8, k is 0.36, the opacity 0.43 and the number reads 2. The test
        // avoids dividing by zero when there is no wait.
        float k = f.closeAfterSeconds > 0 ? static_cast<float>(left / f.closeAfterSeconds) : 0.0f;
        ui.outline({c.x + 4, c.y + 4, 40, 40}, Vec4(1, 1, 1, 0.25f + 0.5f * k), 3, 20);
        ui.text(c, formatNumber(std::ceil(left), 0, currentLanguage()), 24, kWhite, 1, true);
    }
    return c;
}

// Paints backdrop, card, contents and close control in that order, since later shapes cover
// earlier ones.
void fullScreen(UiRenderer& ui, const FullScreenAdModel& f, AdOverlayHits& hits) {
    Rect window = ui.placement().windowInReference();
    // Full screen: the game is hidden behind the advert, as on a phone.
    ui.gradient(window, Vec4(0.05f, 0.06f, 0.09f, 1), Vec4(0.02f, 0.02f, 0.04f, 1));
    Vec4 a, b;
    // Both colours make the card's gradient; b returns as the button's text colour, so the button
    // matches its card.
    creativeColours(f.unit, a, b);
    bool rewarded = f.format == AdFormat::Rewarded;
    Rect card{190, 80, 900, 560};
    ui.shadow({card.x, card.y + 10, card.w, card.h}, Vec4(0, 0, 0, 0.5f), 26, 24);
    ui.gradient(card, a, b, 26);
    // A big product picture: a stylised parcel on a sunburst.
    Rect art{card.x + 60, card.y + 110, 300, 300};
    ui.circle(art, Vec4(1, 1, 1, 0.16f));
    ui.circle({art.x + 40, art.y + 40, 220, 220}, Vec4(1, 1, 1, 0.18f));
    ui.icon({art.x + 70, art.y + 70, 160, 160}, rewarded ? "star" : "truck", kWhite);

    ui.fill({card.x + 24, card.y + 22, 64, 30}, Vec4(1, 0.85f, 0.2f, 1), 8);
    ui.text({card.x + 24, card.y + 22, 64, 30}, translate("AD"), 18, kInk, 1, true);
    ui.text({card.x + 100, card.y + 22, 500, 30},
            translate(rewarded ? BH_N_("Rewarded video · test advert") : BH_N_("Interstitial · test advert")),
            20, Vec4(1, 1, 1, 0.9f), 0, false);
    ui.text(
        {card.x + 400, card.y + 130, 450, 120},
        translate(rewarded ? BH_N_("Watch to the end\nfor a reward") : BH_N_("Your advert\ncould be here")),
        46, kWhite, 0, true);
    ui.text({card.x + 400, card.y + 260, 450, 60}, translate("A stand-in from the local test network."), 22,
            Vec4(1, 1, 1, 0.85f), 0, false);

    Rect cta{card.x + 400, card.y + 340, 300, 72};
    ui.shadow({cta.x, cta.y + 4, cta.w, cta.h}, Vec4(0, 0, 0, 0.3f), 36, 8);
    ui.fill(cta, kWhite, 36);
    ui.text(cta, translate(rewarded ? BH_N_("Claim reward") : BH_N_("Learn more")), 28, b, 1, true);
    hits.creativeShown = true;
    // The whole card counts as the advert, including the corner under the close control. The two
    // areas overlap there, so whoever reads the hits must test close first for a tap on it to
    // close.
    hits.creative = card;

    if (rewarded) {
        // Progress of the video towards its reward.
        Rect bar{card.x + 60, card.y + card.h - 70, card.w - 120, 14};
        // A reward time of zero shows a full bar instead of dividing by zero.
        float k = f.rewardAfterSeconds > 0
                      ? static_cast<float>(std::clamp(f.secondsShown / f.rewardAfterSeconds, 0.0, 1.0))
                      : 1.0f;
        ui.fill(bar, Vec4(0, 0, 0, 0.25f), 7);
        // The width never drops below the bar's height, so the rounded end keeps its shape at the
        // start. The bar is 780 wide: 10 s of 30 fills 260, and 0 s still draws 14.
        ui.fill({bar.x, bar.y, std::max(bar.h, bar.w * k), bar.h}, kWhite, 7);
        // Rounded up, so 0.8 s left reads 1. The label changes on rewardGranted, not on this
        // number reaching 0.
        const double left = std::ceil(std::max(0.0, f.rewardAfterSeconds - f.secondsShown));
        const std::string label =
            f.rewardGranted ? translate("Reward earned")
                            : Message(BH_F_("Reward in {seconds} s")).number("seconds", left, 0).shown();
        ui.text({bar.x, bar.y - 44, bar.w, 36}, label, 22, kWhite, 0, true);
        if (f.rewardGranted)
            ui.icon({bar.x + ui.textWidth(label, 22, true) + 10, bar.y - 40, 28, 28}, "tick", kWhite);
    }
    ui.text({card.x, card.y + card.h - 40, card.w - 24, 30},
            Message(BH_F_("unit {unit}")).verbatim("unit", f.unit).shown(), 16, Vec4(1, 1, 1, 0.6f), 2,
            false);
    closeButton(ui, card, f, hits);
}

// Takes no hits, so a banner offers the pointer nothing.
void banner(UiRenderer& ui, const BannerModel& b) {
    Rect window = ui.placement().windowInReference();
    const float w = 640, h = 100;
    // The strip sits on the window's own edge, which may lie outside the reference area: a window
    // from y -60 with height 840 puts a bottom banner at 680. Positions other than TopCentre go to
    // the bottom.
    float y = b.position == BannerPosition::TopCentre ? window.y : window.y + window.h - h;
    Rect r{(kReferenceWidth - w) * 0.5f, y, w, h};
    ui.fill(r, b.background);
    // Weighted brightness of the background picks readable ink: (0.2, 0.8, 0.3) gives about 0.57,
    // not above 0.6, so the text is white. Alpha plays no part.
    float lum = b.background.r * 0.3f + b.background.g * 0.59f + b.background.b * 0.11f;
    Vec4 ink = lum > 0.6f ? kInk : kWhite;
    ui.fill({r.x + 10, r.y + 10, 40, 22}, Vec4(1, 0.85f, 0.2f, 1), 5);
    ui.text({r.x + 10, r.y + 10, 40, 22}, translate("AD"), 14, kInk, 1, true);
    ui.icon({r.x + 70, r.y + 20, 60, 60}, "truck", ink);
    ui.text({r.x + 150, r.y + 14, 400, 40}, translate("Test banner"), 28, ink, 0, true);
    ui.text({r.x + 150, r.y + 54, 460, 30}, Message(BH_F_("unit {unit}")).verbatim("unit", b.unit).shown(),
            16, Vec4(Vec3(ink), 0.75f), 0, false);
}

void debugger(UiRenderer& ui, const MediationDebuggerModel& d, AdOverlayHits& hits) {
    Rect window = ui.placement().windowInReference();
    ui.fill(window, Vec4(0, 0, 0, 0.6f));
    Rect panel{140, 60, 1000, 600};
    ui.shadow({panel.x, panel.y + 8, panel.w, panel.h}, Vec4(0, 0, 0, 0.45f), 18, 20);
    ui.fill(panel, Vec4(0.97f, 0.97f, 0.98f, 1), 18);
    ui.fill({panel.x, panel.y, panel.w, 74}, Vec4(0.16f, 0.18f, 0.24f, 1), 18);
    // Squares off the header's rounded lower corners: the strip covers its last 24 units, more
    // than the radius of 18.
    ui.fill({panel.x, panel.y + 50, panel.w, 24}, Vec4(0.16f, 0.18f, 0.24f, 1));
    ui.icon({panel.x + 24, panel.y + 19, 36, 36}, "gear", kWhite);
    ui.text({panel.x + 76, panel.y + 12, 600, 50}, translate("Mediation debugger"), 30, kWhite, 0, true);

    Rect close{panel.x + panel.w - 64, panel.y + 13, 48, 48};
    ui.circle(close, Vec4(1, 1, 1, 0.14f));
    ui.icon({close.x + 13, close.y + 13, 22, 22}, "cross", kWhite);
    hits.closeShown = true;
    hits.close = {close.x - 8, close.y - 8, close.w + 16, close.h + 16};

    float y = panel.y + 96;
    // Draws one status line and moves y down 44 for the next, so the order of calls is the order
    // on screen. The label is translated here, but the value is drawn as given, so callers
    // translate it first. The chip grows with the value, 14 units spare at each side.
    auto row = [&](const std::string& label, const std::string& value, Vec4 chip) {
        ui.text({panel.x + 40, y, 300, 34}, translate(label), 22, kMuted, 0, false);
        float w = ui.textWidth(value, 20, true) + 28;
        ui.fill({panel.x + 340, y + 2, w, 30}, chip, 15);
        ui.text({panel.x + 340, y + 2, w, 30}, value, 20, kWhite, 1, true);
        y += 44;
    };
    const Vec4 good{0.20f, 0.68f, 0.35f, 1}, warn{0.95f, 0.65f, 0.15f, 1}, bad{0.86f, 0.25f, 0.25f, 1};
    // initialised is tested first, so it wins if both flags are set.
    row(BH_N_("Service"),
        translate(d.initialised    ? BH_N_("initialised")
                  : d.initialising ? BH_N_("initialising")
                                   : BH_N_("not started")),
        d.initialised    ? good
        : d.initialising ? warn
                         : bad);
    // A std::string must not be built from a null pointer, so a null state becomes "missing",
    // which also gets the red chip.
    std::string key = d.keyState ? d.keyState : "missing";
    row(BH_N_("Service key"), key, key == "valid" ? good : bad);
    row(BH_N_("Age-restricted user"), translate(d.ageRestrictedUser ? BH_N_("yes") : BH_N_("no")),
        Vec4(0.35f, 0.4f, 0.5f, 1));

    y += 14;
    // Offsets from the panel's left edge, shared by headings and unit rows so the columns line up.
    // Both arrays and the loop's 5 have to change together.
    const float cols[] = {40, 200, 420, 580, 800};
    const char* heads[] = {BH_N_("Format"), BH_N_("Unit"), BH_N_("State"), BH_N_("Loads (ok / failed)"),
                           BH_N_("Last error")};
    for (int i = 0; i < 5; ++i)
        ui.text({panel.x + cols[i], y, 220, 30}, translate(heads[i]), 18, kMuted, 0, true);
    y += 36;
    ui.fill({panel.x + 30, y - 4, panel.w - 60, 2}, Vec4(0.85f, 0.86f, 0.9f, 1));
    // Rows start at y 338 and take 50 each; the footer text starts at 616, which leaves room for
    // five units.
    for (const AdUnitModel& u : d.units) {
        ui.text({panel.x + cols[0], y + 6, 160, 34}, adFormatName(u.format), 22, kInk, 0, true);
        ui.text({panel.x + cols[1], y + 6, 210, 34}, u.unit.empty() ? translate("(none)") : u.unit, 18, kInk,
                0, false);
        std::string state = adUnitStateName(u.state);
        float w = ui.textWidth(state, 18, true) + 26;
        ui.fill({panel.x + cols[2], y + 8, w, 30}, stateColour(u.state), 15);
        ui.text({panel.x + cols[2], y + 8, w, 30}, state, 18, kWhite, 1, true);
        const std::string& language = currentLanguage();
        // With 12 loads started, 10 filled and 2 failed this reads "12  (10 / 2)".
        const std::string loads = formatNumber(u.loadsStarted, 0, language) + "  (" +
                                  formatNumber(u.loadsFilled, 0, language) + " / " +
                                  formatNumber(u.loadsFailed, 0, language) + ")";
        ui.text({panel.x + cols[3], y + 6, 210, 34}, loads, 20, kInk, 0, false);
        // No error shows a muted dash; an error shows its name in bold red.
        ui.text({panel.x + cols[4], y + 6, 180, 34},
                u.lastError == kAdNoError ? "—" : adErrorName(u.lastError), 20,
                u.lastError == kAdNoError ? kMuted : bad, 0, u.lastError != kAdNoError);
        y += 50;
        ui.fill({panel.x + 30, y - 2, panel.w - 60, 1}, Vec4(0.9f, 0.91f, 0.93f, 1));
    }
    ui.text({panel.x, panel.y + panel.h - 44, panel.w, 30},
            translate("Local test network · press Esc or × to close"), 18, kMuted, 1, false);
}
}  // namespace

// The order of the calls is the stacking order: banner, advert, debugger.
AdOverlayHits drawAdScreens(UiRenderer& ui, const AdScreens& screens) {
    AdOverlayHits hits;
    if (screens.banner.created && screens.banner.shown) banner(ui, screens.banner);
    if (screens.fullScreen.showing) fullScreen(ui, screens.fullScreen, hits);
    if (screens.debugger.open) {
        // The debugger covers an advert that is still showing, so the advert's hit areas are
        // dropped; otherwise its card would still be reported as tappable beneath the panel.
        hits = {};
        debugger(ui, screens.debugger, hits);
    }
    return hits;
}

}  // namespace bh
