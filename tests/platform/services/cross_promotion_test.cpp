// The cross-promotion package: initialisation, its pop-up and the closed handler.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/services/cross_promotion.h"

namespace nw::test {
namespace {

// A quarter is exact in binary, so the sums carry no rounding: four frames are exactly the 1 of
// "click:1" and two exactly the 0.5 of "close:0.5".
constexpr double frame_time = 0.25;  // real seconds per frame; sums land exactly on the policy's

TEST(CrossPromotion, APopUpAskedForBeforeInitialisationShowsOnceItCompletesAndReportsItsClose) {
    struct Case {
        const char* policy;
        bool shows;
        bool clicked;
        const char* why;
    };
    const Case cases[] = {
        {"click:1", true, true, "the player clicks the image after a second, which closes the pop-up"},
        {"close:0.5", true, false, "the pop-up is closed without a click"},
        {"no-fill", false, false, "nothing to promote: no pop-up, not even a forced one, and no handler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CaptureSink capture;
        Engine engine;
        CrossPromotion& promo = CrossPromotion::instance(engine);
        // The parsed result is dereferenced at once, so the policy texts in the table have to be
        // ones that parse accepts.
        promo.settings().policy = *CrossPromotionPolicy::parse(c.policy);
        promo.settings().image_name = "other_game";
        promo.settings().popup_interval = 60;

        // Both handlers write into this one list, so comparing it at the end checks the order of
        // the answers as well as their number.
        std::vector<std::string> calls;
        promo.initialize([&](bool ok, std::string error) { calls.push_back(ok ? "init ok" : "init failed " + error); });
        auto closed = [&](bool clicked, std::string image) {
            calls.push_back((clicked ? "clicked " : "closed ") + image);
        };
        promo.show_popup(closed);
        EXPECT_TRUE(calls.empty()) << "handlers run at a frame, never inside the request";
        // Twelve frames are 3 seconds, enough for the initialisation to complete and for the
        // longest policy here, one second, to close the pop-up.
        for (int i = 0; i < 12; ++i) engine.run_frame(frame_time);
        promo.show_popup(closed);  // 3 s after the first: not due again for a minute
        for (int i = 0; i < 12; ++i) engine.run_frame(frame_time);
        if (c.shows) {
            EXPECT_TRUE(capture.contains("not due"));
        }
        // About 6 seconds have passed, far less than the interval of 60, so only a forced pop-up
        // can appear now.
        promo.force_popup(closed);  // shown regardless of the interval
        for (int i = 0; i < 12; ++i) engine.run_frame(frame_time);

        // A row that shows expects two closes, from the first request and the forced one. The
        // request in between was not due and must not call its handler.
        std::vector<std::string> expected = {"init ok"};
        if (c.shows) {
            const std::string close = (c.clicked ? "clicked " : "closed ") + std::string("other_game");
            expected.push_back(close);
            expected.push_back(close);
        }
        EXPECT_EQ(calls, expected);
        EXPECT_FALSE(promo.popup_on_screen());
    }
}

TEST(CrossPromotion, AFailedInitialisationAnswersWithItsErrorAndDropsTheWaitingPopUp) {
    CaptureSink capture;
    Engine engine;
    CrossPromotion& promo = CrossPromotion::instance(engine);
    promo.settings().initialization_error = "no connection";
    std::vector<std::string> calls;
    promo.initialize([&](bool ok, std::string error) { calls.push_back((ok ? "ok " : "failed ") + error); });
    // The request is made while the initialisation is still pending. Its handler would add
    // "closed", so the exact comparison below proves that a dropped pop-up never calls it.
    promo.force_popup([&](bool, std::string) { calls.push_back("closed"); });
    for (int i = 0; i < 20; ++i) engine.run_frame(frame_time);
    EXPECT_EQ(calls, (std::vector<std::string>{"failed no connection"}));
    EXPECT_TRUE(capture.contains("Cross-promotion: no pop-up (initialisation failed)"));
}

TEST(CrossPromotion, TheViewerClosesThePopUpOrClicksItsImageBeforeThePolicyWould) {
    for (bool clicked : {true, false}) {
        Engine engine;
        CrossPromotion& promo = CrossPromotion::instance(engine);
        // The policy would close only after 100 seconds and the test runs about one, so the close
        // can come only from close_popup_on_screen.
        promo.settings().policy = *CrossPromotionPolicy::parse("close:100");
        std::vector<std::string> calls;
        promo.initialize([](bool, std::string) {});
        promo.force_popup([&](bool c, std::string image) { calls.push_back((c ? "clicked " : "closed ") + image); });
        // Three frames, 0.75 seconds, let the initialisation complete and the waiting pop-up
        // appear.
        for (int i = 0; i < 3; ++i) engine.run_frame(frame_time);
        ASSERT_TRUE(promo.popup_on_screen());
        promo.close_popup_on_screen(clicked);
        EXPECT_TRUE(calls.empty()) << "the handler runs at the next frame";
        engine.run_frame(frame_time);
        EXPECT_FALSE(promo.popup_on_screen());
        // The image name is left at its default and read back from the settings, so the test
        // doesn't depend on what it is.
        EXPECT_EQ(calls, std::vector<std::string>{(clicked ? "clicked " : "closed ") + promo.settings().image_name});
        promo.close_popup_on_screen(true);  // nothing on screen: nothing happens
        engine.run_frame(frame_time);
        EXPECT_EQ(calls.size(), 1u);
    }
}

}  // namespace
}  // namespace nw::test
