// The ads package: headless policies, the rewarded video's handler, advertisers, consent.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/services/ads_package.h"
#include "support/probe.h"
#include "support/temp_dir.h"

namespace nw::test {
namespace {

// Frames of a quarter second of real time: sums of them land exactly on the policy's seconds.
constexpr double frame_time = 0.25;

// One call of the video's handler, recorded while it runs and checked after the frames are done.
// The two counters together pin down the moment: a one-second video gives frame 4 with
// probe_frames 3, so frame 4 had begun but its on_frame had not reached the probe.
struct HandlerCall {
    bool completed;
    std::string advertiser;
    long long frame;
    int probe_frames;  // on_frame calls of the probe so far: fewer than `frame` means before step 4
    std::thread::id thread;
};

TEST(AdsPackage, RewardedVideoFollowsThePolicyAndCallsItsHandlerOnceAtAFrameStart) {
    struct Case {
        const char* policy;
        bool shows;
        long long closes_in_frame;  // real time from the request (before frame 1) / frame_time
        bool completed;
        const char* why;
    };
    // At 0.25 s a frame, 1 s ends in frame 4 and 0.5 s in frame 2. Zero seconds gives 1 rather
    // than 0, because the first frame is the earliest point at which a video can close.
    const Case cases[] = {
        {"no-fill", false, 0, false, "nothing is ready: the request shows nothing and nothing is called"},
        {"complete:1", true, 4, true, "watched to the end after 1 s of real time, though the game is frozen"},
        {"close-early:0.5", true, 2, false, "closed after 0.5 s: not watched to the end"},
        {"complete:0", true, 1, true, "even a zero-length video closes at a frame, never inside the request"},
    };
    // Each case gets its own engine and probe, so both frame counts start afresh and
    // closes_in_frame can be compared with them directly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CaptureSink capture;
        Engine engine;
        Probe* probe = engine.reset_scene("Menu").create_object("screen")->add_component<Probe>();
        AdsPackage& ads = AdsPackage::instance(engine);
        ads.settings().policy = *AdsPolicy::parse(c.policy);
        // The frames below still advance the video and the probe's count, so the case shows that
        // closing depends on real time and not on game time.
        engine.freeze();  // rewarded videos are asked for from frozen screens

        std::vector<HandlerCall> calls;
        EXPECT_EQ(ads.is_rewarded_video_ready(), c.shows);
        const bool shown = ads.show_rewarded_video(
            [&](bool completed, std::string advertiser) {
                calls.push_back({completed, std::move(advertiser), engine.clock().frame_count(), probe->frames,
                                 std::this_thread::get_id()});
            },
            probe);
        EXPECT_EQ(shown, c.shows);
        EXPECT_TRUE(calls.empty()) << "never inside the request";
        // Twelve frames make 3 s, well past the longest video here, so a repeated call of the
        // handler would show up in the size check.
        for (int i = 0; i < 12; ++i) engine.run_frame(frame_time);

        EXPECT_EQ(ads.on_screen(), nullptr);
        if (!c.shows) {
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(capture.contains("no rewarded video to show (no fill)"));
            continue;
        }
        // Has to be an ASSERT, since the lines below index calls[0]. A failure ends the whole
        // test, including the cases not yet run.
        ASSERT_EQ(calls.size(), 1u) << "called once";
        EXPECT_EQ(calls[0].completed, c.completed);
        EXPECT_EQ(calls[0].advertiser, "house");
        EXPECT_EQ(calls[0].frame, c.closes_in_frame);
        EXPECT_EQ(calls[0].probe_frames, c.closes_in_frame - 1) << "at frame step 1, before the frame's on_frame";
        // The handler runs on the thread that drives the frames, which is why it can fill calls
        // without a lock.
        EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
        EXPECT_TRUE(capture.contains("Ads: showing rewarded video from house"));
        EXPECT_TRUE(capture.contains(c.completed ? "Ads: rewarded video from house closed, watched to the end"
                                                 : "Ads: rewarded video from house closed, closed before the end"));
    }
}

TEST(AdsPackage, AVideoTheViewerClosesEarlyCountsAsNotWatchedAndADestroyedOwnerIsNotCalled) {
    CaptureSink capture;
    Engine engine;
    Scene& scene = engine.reset_scene("Menu");
    Probe* stays = scene.create_object("stays")->add_component<Probe>();
    Probe* leaves = scene.create_object("leaves")->add_component<Probe>();
    AdsPackage& ads = AdsPackage::instance(engine);
    // Five seconds is 20 frames, so neither the early close nor the destroyed owner can be
    // confused with a video that simply ran out.
    ads.settings().policy = *AdsPolicy::parse("complete:5");

    std::optional<bool> result;
    ASSERT_TRUE(ads.show_rewarded_video([&](bool completed, std::string) { result = completed; }, stays));
    engine.run_frame(frame_time);
    ads.close_on_screen();  // the overlay's close button, 4.75 s before the end
    // Tests that the optional is still empty, not that the answer is false. The later comparison
    // with false passes only once the handler has stored a value, as an empty optional is unequal
    // to false.
    EXPECT_FALSE(result) << "closing takes effect at the next frame step 1";
    engine.run_frame(frame_time);
    EXPECT_EQ(result, false);

    int late_calls = 0;
    ASSERT_TRUE(ads.show_rewarded_video([&](bool, std::string) { ++late_calls; }, leaves));
    // The owner goes while its video is still on screen. The 24 frames that follow make 6 s, past
    // the video's 5 s end, so the handler's moment has certainly passed when late_calls is read.
    scene.destroy(leaves->object());
    for (int i = 0; i < 24; ++i) engine.run_frame(frame_time);
    EXPECT_EQ(late_calls, 0);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

TEST(AdsPackage, AnInterstitialForAnUnknownAdvertiserIsOneWarningAndShowsNothing) {
    CaptureSink capture;
    Engine engine;
    AdsPackage& ads = AdsPackage::instance(engine);
    ads.settings().advertisers = {"house", "north"};
    ads.settings().policy = *AdsPolicy::parse("complete:1");

    EXPECT_FALSE(ads.is_interstitial_ready("elsewhere"));
    EXPECT_FALSE(ads.show_interstitial("elsewhere"));
    // The count covers both calls above: asking for readiness and requesting the ad give one
    // warning between them.
    EXPECT_EQ(capture.count(LogLevel::Warning, "'elsewhere' is not a supported advertiser (house, north)"), 1);
    EXPECT_EQ(ads.on_screen(), nullptr);

    // Index 1 is "north", following the order set in the settings, so the advertiser check below
    // also shows that the request did not fall back to the first entry.
    ASSERT_TRUE(ads.show_interstitial(ads.supported_advertisers()[1]));
    ASSERT_NE(ads.on_screen(), nullptr);
    EXPECT_EQ(ads.on_screen()->advertiser, "north");
    EXPECT_FALSE(ads.is_interstitial_ready()) << "one ad on screen at a time";
    EXPECT_FALSE(ads.show_interstitial());
    // Four frames of 0.25 s use up the policy's one second, which frees the screen for the next
    // ad.
    for (int i = 0; i < 4; ++i) engine.run_frame(frame_time);
    EXPECT_EQ(ads.on_screen(), nullptr);
    EXPECT_TRUE(capture.contains("Ads: interstitial from north closed"));
    EXPECT_TRUE(ads.is_interstitial_ready());
}

TEST(AdsPackage, TheConsentAnswerPersistsAcrossAReopenedStoreAndABadStoredValueReadsAsNotRecorded) {
    CaptureSink capture;
    // Declared before the engines and so destroyed after them: the last engine is gone before the
    // directory that holds its store.
    TempDir dir;
    EngineConfig config;
    config.store_path = (dir / "progress.db").string();
    {
        // The inner scopes end each engine before the next one opens the same store path, so the
        // answer has to come back from the file and not from memory.
        Engine engine(config);
        AdsPackage& ads = AdsPackage::instance(engine);
        EXPECT_FALSE(ads.has_consent_recorded());
        ads.record_consent(false);
    }
    {
        Engine engine(config);
        AdsPackage& ads = AdsPackage::instance(engine);
        // A refusal counts as a recorded answer; only Unknown means that nothing was recorded.
        EXPECT_TRUE(ads.has_consent_recorded());
        EXPECT_EQ(ads.consent(), AdsConsent::Refused);
        // Writes straight to the store, past record_consent, to leave a number that matches no
        // answer for the next engine to find.
        engine.store().set_int(AdsPackage::consent_key, 7);
    }
    Engine engine(config);
    AdsPackage& ads = AdsPackage::instance(engine);
    EXPECT_FALSE(ads.has_consent_recorded());
    EXPECT_EQ(ads.consent(), AdsConsent::Unknown);
    // Two questions were asked of this engine, has_consent_recorded and consent, yet a single
    // error is logged. The bad value does not block a new answer, which replaces it below.
    EXPECT_EQ(capture.count(LogLevel::Error, "'ads.consent'"), 1) << "reported once, not at every question";
    ads.record_consent(true);
    EXPECT_EQ(ads.consent(), AdsConsent::Given);
}

TEST(AdsPolicy, ReadsItsThreeFormsAndRefusesTheRest) {
    EXPECT_EQ(AdsPolicy::parse("no-fill")->fill, AdsFill::NoFill);
    EXPECT_EQ(AdsPolicy::parse("complete:2.5")->seconds, 2.5);
    EXPECT_EQ(AdsPolicy::parse("close-early:0")->fill, AdsFill::CloseEarly);
    // In order: no colon, no number, a negative time, not a number, trailing text after the
    // digits, an unknown name and an empty string. Zero seconds is accepted, as the line above
    // shows.
    for (const char* bad : {"complete", "complete:", "complete:-1", "complete:nan", "close-early:3s", "fill:1", ""}) {
        // Fresh for each input, so a message left by an earlier one cannot satisfy the check that
        // a reason was given.
        std::string problem;
        EXPECT_FALSE(AdsPolicy::parse(bad, &problem)) << bad;
        EXPECT_FALSE(problem.empty()) << bad;
    }
}

}  // namespace
}  // namespace nw::test
