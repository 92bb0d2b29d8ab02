/*
 * Presents whatever the engine's ads and cross-promotion services report as being on screen, and
 * turns taps into close calls on them. It holds no state beyond the engine reference: each call
 * asks the services again, so the overlay goes when they stop reporting something. Layout, taps
 * and drawing all put an ad before the pop-up, which keeps them in agreement when both are up.
 */
#include "frontend/test_ads_overlay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "frontend/ui_renderer.h"
#include "platform/engine/engine.h"
#include "platform/services/ads_package.h"
#include "platform/services/cross_promotion.h"

namespace nw::frontend {

bool TestAdsOverlay::ad_up() const {
    // An engine without the service counts as having no ad.
    const AdsPackage* ads = engine_.service<AdsPackage>();
    return ads && ads->on_screen();
}

bool TestAdsOverlay::popup_up() const {
    const CrossPromotion* promo = engine_.service<CrossPromotion>();
    return promo && promo->popup_on_screen();
}

bool TestAdsOverlay::active() const { return ad_up() || popup_up(); }

TestAdsOverlay::Layout TestAdsOverlay::layout() const {
    const auto w = static_cast<float>(engine_.screen_width()), h = static_cast<float>(engine_.screen_height());
    const float button = std::max(44.0f, h * 0.08f);  // a finger's width at least
    Layout l;
    // With nothing up this still returns the pop-up's layout, so tap() and draw() check active()
    // first.
    if (ad_up()) {
        l.panel = {0, 0, w, h};
        l.close = {w - button * 3.2f - 16, 16, button * 3.2f, button};
    } else {
        l.panel = {w * 0.2f, h * 0.15f, w * 0.6f, h * 0.7f};
        l.close = {l.panel.right() - button - 8, l.panel.y + 8, button, button};
        // The picture starts 16 below the close button and ends 24 above the panel's bottom, so
        // the two tap areas never overlap.
        l.image = {l.panel.x + l.panel.width * 0.1f, l.panel.y + button + 24, l.panel.width * 0.8f,
                   l.panel.height - button - 48};
    }
    return l;
}

bool TestAdsOverlay::tap(Vec2 p) {
    if (!active()) return false;
    const Layout l = layout();
    if (ad_up()) {
        // The service is not null here, since ad_up() has just found it.
        if (l.close.contains(p)) engine_.service<AdsPackage>()->close_on_screen();
    } else if (l.close.contains(p)) {
        // The flag tells a plain close (false) from a click through on the picture (true).
        engine_.service<CrossPromotion>()->close_popup_on_screen(false);
    } else if (l.image.contains(p)) {
        engine_.service<CrossPromotion>()->close_popup_on_screen(true);
    }
    // Taps beside the buttons are swallowed too, so they do not reach the game underneath.
    return true;
}

void TestAdsOverlay::draw(ImDrawList& list, UiRenderer& ui) const {
    if (!active()) return;
    const Layout l = layout();
    auto box = [&](const Rect& r, ImU32 fill) { list.AddRectFilled({r.x, r.y}, {r.right(), r.bottom()}, fill, 6); };
    auto centred = [&](const Rect& r, float y, float size, ImU32 color, const std::string& text) {
        ui.text(list, {r.x + (r.width - ui.text_width(size, text)) / 2, y}, size, color, text);
    };
    const float h = static_cast<float>(engine_.screen_height());
    const ImU32 white = IM_COL32(255, 255, 255, 255), amber = IM_COL32(255, 200, 40, 255);
    if (const AdsPackage* ads = engine_.service<AdsPackage>(); ads && ads->on_screen()) {
        const AdOnScreen& ad = *ads->on_screen();
        box(l.panel, IM_COL32(18, 18, 30, 245));
        const bool rewarded = ad.kind == AdKind::RewardedVideo;
        centred(l.panel, h * 0.3f, h * 0.09f, amber, rewarded ? "TEST REWARDED VIDEO" : "TEST AD");
        centred(l.panel, h * 0.45f, h * 0.04f, white, "A stand-in: not a real advertisement");
        centred(l.panel, h * 0.52f, h * 0.035f, white, fmt::format("advertiser: {}", ad.advertiser));
        const double now = engine_.clock().unscaled_time();
        // Held at 0 once the closing time has passed, so the countdown never turns negative.
        const double left = std::max(0.0, ad.closes_at - now);
        if (rewarded) {
            // Rounded up, so 0.2 s left still reads 1 and 0 appears only at the end.
            centred(l.panel, h * 0.62f, h * 0.04f, amber, fmt::format("Reward in {} s", static_cast<int>(std::ceil(left))));
            // The tiny floor avoids a division by zero when both times are equal. An ad shown at
            // 10 and closing at 40 has 15 s left at 25, so the bar is half full.
            const double total = std::max(1e-6, ad.closes_at - ad.shown_at);
            const float done = static_cast<float>(std::clamp(1 - left / total, 0.0, 1.0));
            const Rect bar{l.panel.width * 0.2f, h * 0.72f, l.panel.width * 0.6f, h * 0.02f};
            box(bar, IM_COL32(60, 60, 80, 255));
            box({bar.x, bar.y, bar.width * done, bar.height}, amber);
        }
        box(l.close, IM_COL32(70, 70, 90, 255));
        centred(l.close, l.close.y + l.close.height * 0.25f, l.close.height * 0.4f, white,
                rewarded ? "Close (no reward)" : "Close");
        return;
    }
    // Used without a null check: active() was true and the ad case has returned, so the pop-up
    // must be up.
    CrossPromotion* promo = engine_.service<CrossPromotion>();
    box(l.panel, IM_COL32(24, 24, 36, 245));
    ui.text(list, {l.panel.x + 16, l.panel.y + 16}, h * 0.04f, amber, "TEST CROSS-PROMOTION");
    box(l.image, IM_COL32(60, 90, 120, 255));
    centred(l.image, l.image.y + l.image.height * 0.4f, h * 0.05f, white, promo->settings().image_name);
    centred(l.image, l.image.y + l.image.height * 0.55f, h * 0.03f, white, "(tap the picture to open its page)");
    box(l.close, IM_COL32(70, 70, 90, 255));
    centred(l.close, l.close.y + l.close.height * 0.2f, l.close.height * 0.55f, white, "X");
}

}  // namespace nw::frontend
