// The test ads on screen: while one is up every tap goes to it; its close button closes it (a
// rewarded video closed early counts as not watched); the pop-up's image clicks through.

#include <gtest/gtest.h>

#include "frontend/test_ads_overlay.h"
#include "platform/engine/engine.h"
#include "platform/services/ads_package.h"
#include "platform/services/cross_promotion.h"

namespace nw::frontend {
namespace {

Vec2 centre(const Rect& r) { return r.center(); }

// An engine of its own for each case keeps one ad's state out of the next. The return value of
// tap() tells whether the overlay took the tap, so it is false before an ad is up and true
// afterwards, even where the tap changes nothing.
TEST(TestAdsOverlay, TheCloseButtonClosesTheAdAndOtherTapsAreSwallowed) {
    struct Case {
        bool rewarded;
        const char* why;
    } cases[] = {{false, "an interstitial"}, {true, "a rewarded video closed before its end"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine engine;
        AdsPackage& ads = AdsPackage::instance(engine);
        // The ad has to outlast the two 0.1 s frames below, so that only the tap on the close
        // button can end it.
        ads.settings().policy = *AdsPolicy::parse("complete:100", nullptr);
        TestAdsOverlay overlay(engine);
        EXPECT_FALSE(overlay.tap({10, 10})) << "nothing up: the tap is the game's";

        std::vector<bool> completed;
        if (c.rewarded) {
            ASSERT_TRUE(ads.show_rewarded_video([&](bool done, std::string) { completed.push_back(done); }));
        } else {
            ASSERT_TRUE(ads.show_interstitial());
        }
        // What a show or a tap changed is looked at only after a frame has run.
        engine.run_frame(0.1);
        ASSERT_TRUE(overlay.active());
        const TestAdsOverlay::Layout l = overlay.layout();
        // This point is on the panel, 5 units above the middle of its bottom edge. The tap is
        // taken, yet the ad is still up a frame later.
        EXPECT_TRUE(overlay.tap({l.panel.center().x, l.panel.bottom() - 5})) << "the ad covers the game";
        engine.run_frame(0.1);
        EXPECT_TRUE(overlay.active());
        EXPECT_TRUE(overlay.tap(centre(l.close)));
        engine.run_frame(0.1);
        EXPECT_FALSE(overlay.active());
        if (c.rewarded) {
            // Comparing the whole list checks two things at once: the callback ran exactly once,
            // and it reported false.
            EXPECT_EQ(completed, std::vector<bool>{false});
        }
    }
}

TEST(TestAdsOverlay, ThePopUpsImageClicksThroughAndItsCloseButtonDoesNot) {
    // The flag picks the point to tap and is also the value the click callback must report.
    for (bool on_image : {true, false}) {
        Engine engine;
        CrossPromotion& promo = CrossPromotion::instance(engine);
        promo.settings().policy = *CrossPromotionPolicy::parse("close:100");
        promo.initialize([](bool, std::string) {});
        std::vector<bool> clicks;
        promo.force_popup([&](bool clicked, std::string) { clicks.push_back(clicked); });
        for (int i = 0; i < 3; ++i) engine.run_frame(0.1);
        // The overlay is built after the pop-up has come up and still finds it, so it does not
        // have to exist when the pop-up is requested.
        TestAdsOverlay overlay(engine);
        ASSERT_TRUE(overlay.active());
        const TestAdsOverlay::Layout l = overlay.layout();
        EXPECT_FALSE(l.image.contains(centre(l.close))) << "the two never overlap";
        EXPECT_TRUE(overlay.tap(centre(on_image ? l.image : l.close)));
        engine.run_frame(0.1);
        EXPECT_FALSE(overlay.active());
        EXPECT_EQ(clicks, std::vector<bool>{on_image});
    }
}

}  // namespace
}  // namespace nw::frontend
