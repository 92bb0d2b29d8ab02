// The ads facade: the start-up consent flow and its delayed load, the one surviving facade,
// typed rewards (each request keeps its own type), the error box, and the store pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "monetisation/ads_manager.h"
#include "monetisation/register_monetisation.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/engine/register_types.h"
#include "platform/services/ads_package.h"
#include "platform/services/application.h"
#include "platform/services/online_services.h"
#include "platform/ui/ui_service.h"
#include "support/probe.h"
#include "support/temp_dir.h"

namespace nw::game {
namespace {

using nw::test::Probe;
using nw::test::trace;

// Runs the ads facade inside a real engine on test content and watches it from outside, through
// the active scene, object states, captured log lines and the probe trace. The start-up tests load
// StartUp, answer the consent dialog where it is shown and step time around the five-second wait.
// The reward and store-page tests build the facade in code with consent already recorded, then
// call it directly. The facade instance, its notifications and the trace are reached without an
// engine, so each test keeps its engines local. A store path is passed where two engines must
// share saved consent.
EngineConfig content_config(const std::string& store = ":memory:") {
    EngineConfig c;
    c.content_dir = NW_TEST_DATA_DIR "/monetisation";
    c.store_path = store;
    return c;
}

class AdsFacade : public ::testing::Test {
protected:
    void SetUp() override {
        register_platform_types();
        register_monetisation_types();
        type_of<Probe>();
        // The trace outlives a single test, so clearing it here lets menu_creations() count from
        // zero.
        trace().clear();
    }
};

// Looks the facade up afresh in the current scene, giving nullptr when the object or its component
// is missing. Callers that use the result unchecked rely on StartUp holding an object with the id
// "ads".
AdsManager* facade_of(Engine& engine) {
    SceneObject* o = engine.scene().find_by_scene_id("ads");
    return o ? o->get_component<AdsManager>() : nullptr;
}
// A missing object reads as inactive, so an EXPECT_FALSE on this also passes when the object is
// not in the scene at all.
bool active(Engine& engine, const char* id) {
    SceneObject* o = engine.scene().find_by_scene_id(id);
    return o && o->active_self();
}
// Counts how often the menu scene's probe was created, which shows a repeated load of Menu that
// the active scene name alone would hide.
long menu_creations() { return std::count(trace().begin(), trace().end(), "menu.create"); }

TEST_F(AdsFacade, FirstRunAsksForConsentAndEitherAnswerLoadsTheNextSceneFiveSecondsLater) {
    struct Case {
        bool yes;
        AdsConsent recorded;
    };
    for (const Case c : {Case{true, AdsConsent::Given}, Case{false, AdsConsent::Refused}}) {
        SCOPED_TRACE(c.yes ? "ConsentYes" : "ConsentNo");
        CaptureSink capture;
        Engine engine(content_config());
        ASSERT_TRUE(engine.start_scene("StartUp"));
        engine.run_frames(1);
        AdsManager* ads = facade_of(engine);
        ASSERT_NE(ads, nullptr);
        EXPECT_EQ(AdsManager::instance.get(), ads);
        EXPECT_TRUE(active(engine, "consent_dialog"));
        EXPECT_FALSE(active(engine, "analytics")) << "the analytics start with the wait, not before";

        // Ten seconds is twice the wait, so a timer started with the scene instead of with the
        // answer would already have moved on.
        engine.run_seconds(10);
        EXPECT_EQ(engine.active_scene_name(), "StartUp") << "nothing moves on before an answer";

        c.yes ? ads->ConsentYes() : ads->ConsentNo();
        // No frame runs between the answer and these checks, so both consent methods must record,
        // initialise and switch the objects before they return.
        EXPECT_EQ(AdsPackage::instance(engine).consent(), c.recorded);
        EXPECT_TRUE(AdsPackage::instance(engine).initialized());
        EXPECT_FALSE(active(engine, "consent_dialog"));
        EXPECT_TRUE(active(engine, "analytics"));
        // The analytics object becomes active with the answer, so its starter needs a few frames
        // before the services can be checked.
        engine.run_frames(3);
        EXPECT_EQ(OnlineServices::instance(engine).state(), OnlineServicesState::Initialized)
            << "the analytics starter brought the services up";

        // The two runs bracket the five-second wait at 4.9 and 5.1 seconds. The three frames above
        // already count towards it, so adding many more there would make the first check fail.
        engine.run_seconds(4.9);
        EXPECT_EQ(engine.active_scene_name(), "StartUp");
        engine.run_seconds(0.2);
        EXPECT_EQ(engine.active_scene_name(), "Menu");
        EXPECT_EQ(AdsManager::instance.get(), ads) << "the facade survived the scene change";
        EXPECT_EQ(capture.count(LogLevel::Error), 0);
    }
}

TEST_F(AdsFacade, ASecondRunOnTheSameStoreSkipsTheDialogAndMovesOnFiveSecondsAfterTheFirstFrame) {
    nw::test::TempDir dir;
    const std::string store = (dir / "progress.db").string();
    {
        // The inner block ends the first engine before the second opens the same store, so the
        // second can know the answer only from what was saved. Its own sink is gone by then too,
        // and the later error count covers the second run alone.
        CaptureSink quiet;
        Engine first(content_config(store));
        ASSERT_TRUE(first.start_scene("StartUp"));
        first.run_frames(1);
        facade_of(first)->ConsentYes();
        first.run_frames(1);
    }
    CaptureSink capture;
    Engine second(content_config(store));
    ASSERT_TRUE(second.start_scene("StartUp"));
    second.run_frames(1);
    EXPECT_FALSE(active(second, "consent_dialog"));
    EXPECT_TRUE(active(second, "analytics"));
    // With no answer to wait for, the five seconds run from the first frame: still StartUp at 4.9,
    // Menu at 5.1.
    second.run_seconds(4.9);
    EXPECT_FALSE(active(second, "consent_dialog"));
    EXPECT_EQ(second.active_scene_name(), "StartUp");
    second.run_seconds(0.2);
    EXPECT_EQ(second.active_scene_name(), "Menu");
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

TEST_F(AdsFacade, TwoConsentPressesScheduleTwoLoadsOfTheSameScene) {
    CaptureSink capture;
    Engine engine(content_config());
    ASSERT_TRUE(engine.start_scene("StartUp"));
    engine.run_frames(1);
    AdsManager* ads = facade_of(engine);
    ads->ConsentYes();
    engine.run_frames(1);
    ads->ConsentNo();
    // The second press does not cancel or replace the load scheduled by the first, so two calls
    // are pending.
    EXPECT_EQ(engine.delayed_calls().count(), 2u);
    EXPECT_EQ(AdsPackage::instance(engine).consent(), AdsConsent::Refused) << "the last answer stands";

    // The two loads fall due one frame apart, so 5.2 seconds covers both. The first already shows
    // Menu, and only the creation count reveals the second.
    engine.run_seconds(5.2);
    EXPECT_EQ(engine.active_scene_name(), "Menu");
    EXPECT_EQ(menu_creations(), 2) << "the surviving facade's second call loaded the menu again";
}

// The flow controller's main menu loads build position 0 from a frozen game-over or pause
// screen: the start-up scene, loaded again, moves on to its next scene as the first one did.
TEST_F(AdsFacade, TheStartUpSceneLoadedAgainFromAFrozenGameMovesOnToItsNextScene) {
    CaptureSink capture;
    Engine engine(content_config());
    ASSERT_TRUE(engine.start_scene("StartUp"));
    engine.run_frames(1);
    facade_of(engine)->ConsentYes();
    engine.run_seconds(5.2);
    ASSERT_EQ(engine.active_scene_name(), "Menu");
    // Taken after the first arrival in Menu, so the final check measures just what the reloaded
    // start-up scene adds.
    const long menus = menu_creations();

    // The test never thaws the engine itself, so the time scale and audio checks below show that
    // loading the start-up scene does it.
    engine.freeze();
    ASSERT_TRUE(engine.load_scene(0));
    engine.run_frames(1);
    EXPECT_EQ(engine.active_scene_name(), "StartUp");
    EXPECT_EQ(engine.clock().time_scale(), 1) << "thawed, as the menus thaw";
    EXPECT_FALSE(engine.audio_paused());
    EXPECT_FALSE(active(engine, "consent_dialog")) << "consent is asked once";
    engine.run_seconds(4.8);
    EXPECT_EQ(engine.active_scene_name(), "StartUp");
    engine.run_seconds(0.4);
    EXPECT_EQ(engine.active_scene_name(), "Menu");
    // Six seconds is longer than a whole wait, so a further load scheduled by a duplicate facade
    // would show up in the count.
    engine.run_seconds(6);
    EXPECT_EQ(menu_creations(), menus + 1) << "one move on, not one per facade";
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

TEST_F(AdsFacade, AFacadeInASceneLoadedAgainDestroysItsOwnObjectAndTheFirstKeepsItsListeners) {
    CaptureSink capture;
    Engine engine(content_config());
    ASSERT_TRUE(engine.start_scene("StartUp"));
    engine.run_frames(1);
    AdsManager* first = facade_of(engine);
    first->ConsentYes();
    // With "complete:0" the reward is expected within two frames, where the "complete:1" tests run
    // for 1.2 seconds.
    AdsPackage::instance(engine).settings().policy = *AdsPolicy::parse("complete:0");

    SceneObject* listener = engine.scene().create_object("listener");
    // The listener must outlive the reload. If it went with the old scene, unlocks would stay 0
    // whatever the surviving facade did.
    listener->mark_survives_scene_load();
    int unlocks = 0;
    AdsManager::RewardUnlock.subscribe(*listener, [&] { ++unlocks; });

    ASSERT_TRUE(engine.load_scene("StartUp"));
    // Running frames after the load lets the new scene's facade start, find the first one and be
    // removed before the facades are counted.
    engine.run_frames(2);
    EXPECT_EQ(engine.active_scene_name(), "StartUp");
    const std::vector<AdsManager*> facades = engine.scene().find_objects_of_type<AdsManager>(true);
    ASSERT_EQ(facades.size(), 1u) << "the new scene's facade is gone";
    EXPECT_EQ(facades[0], first);
    EXPECT_EQ(AdsManager::instance.get(), first);
    EXPECT_FALSE(active(engine, "consent_dialog")) << "the destroyed facade asked for nothing";

    first->RewardedVideoAds(AdsManager::reward_unlock);
    engine.run_frames(2);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

// A facade built in code, consent already given, with its dialog and analytics objects.
struct CodeFacade {
    // Members are initialised in declaration order: the sink listens before the engine is built,
    // and the scene is taken from an engine that already exists.
    CaptureSink capture;
    Engine engine{content_config()};
    Scene& scene = engine.reset_scene("Menu");
    AdsManager* ads = nullptr;
    SceneObject* listener = nullptr;

    // Consent is recorded before the facade is created, so its start-up has nothing to ask. The
    // objects are made in one batch and the facade's fields filled in before the batch ends, so
    // the first frame finds the dialog and analytics already set.
    explicit CodeFacade(const char* policy = "complete:1") {
        AdsPackage::instance(engine).record_consent(true);
        AdsPackage::instance(engine).settings().policy = *AdsPolicy::parse(policy);
        scene.begin_batch();
        SceneObject* dialog = scene.create_object("dialog");
        dialog->set_active(false);
        SceneObject* analytics = scene.create_object("analytics");
        analytics->set_active(false);
        ads = scene.create_object("ads")->add_component<AdsManager>();
        ads->userConsentDialog = dialog;
        ads->analyticsObject = analytics;
        ads->bundleIdentifierAndroid = "com.example.nightward";
        ads->privacyPolicy = "https://example.com/privacy";
        ads->moreGamesPlayAndroid = "https://store.example.com/developer?id=Example";
        listener = scene.create_object("listener");
        scene.end_batch();
        engine.run_frames(1);
    }
    // How often each of the five notifications was raised, by reward type 1 to 5.
    void count_rewards() {
        // Six slots let a reward type serve directly as the index, with slot 0 unused. One
        // RewardDoubleCash, type 2, gives 0,0,1,0,0,0, which rewards() returns as {0, 1, 0, 0, 0}.
        // The handlers share ownership of the counts, so the vector lives as long as any of them
        // does.
        auto counts = std::make_shared<std::vector<int>>(6, 0);
        for (int type = 1; type <= 5; ++type)
            AdsManager::notification_of(type)->subscribe(*listener, [counts, type] { ++(*counts)[static_cast<std::size_t>(type)]; });
        counts_ = counts;
    }
    // Needs count_rewards() to have run first, as counts_ is null until then.
    std::vector<int> rewards() const { return std::vector<int>(counts_->begin() + 1, counts_->end()); }
    // Reads the UI picture, so callers run a frame after a request before asking. The text must
    // match the facade's wording exactly, line break included, and both have to change together.
    bool box_shown() {
        const UiPicture& picture = engine.service<UiService>()->picture();
        return picture.find_text("Video Not Avaiable!\n Try again later") != nullptr;
    }

private:
    std::shared_ptr<std::vector<int>> counts_;
};

TEST_F(AdsFacade, AWatchedVideoRaisesTheNotificationOfItsTypeOnly) {
    struct Case {
        const char* policy;
        int type;
        std::vector<int> raised;  // per type 1 to 5
        const char* log;          // the close line, or "" when no video showed
        bool error_box;
        const char* why;
    };
    const Case cases[] = {
        {"complete:1", 1, {1, 0, 0, 0, 0}, "Closed rewarded from: house -> Completed True", false, "RewardLife"},
        {"complete:1", 2, {0, 1, 0, 0, 0}, "Closed rewarded from: house -> Completed True", false, "RewardDoubleCash"},
        {"complete:1", 3, {0, 0, 1, 0, 0}, "Closed rewarded from: house -> Completed True", false, "RewardCoins"},
        {"complete:1", 4, {0, 0, 0, 1, 0}, "Closed rewarded from: house -> Completed True", false, "RewardUnlock"},
        {"complete:1", 5, {0, 0, 0, 0, 1}, "Closed rewarded from: house -> Completed True", false, "RandomReward"},
        {"complete:1", 0, {0, 0, 0, 0, 0}, "Closed rewarded from: house -> Completed True", false, "type 0 pays nothing"},
        {"complete:1", 6, {0, 0, 0, 0, 0}, "Closed rewarded from: house -> Completed True", false, "type 6 pays nothing"},
        {"close-early:1", 2, {0, 0, 0, 0, 0}, "Closed rewarded from: house -> Completed False", false,
         "closed before the end: nothing is paid"},
        {"no-fill", 4, {0, 0, 0, 0, 0}, "", true, "no video: nothing is paid, the box says so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CodeFacade f(c.policy);
        f.count_rewards();
        f.engine.freeze();  // screens ask from frozen games; the videos run in real time
        f.ads->RewardedVideoAds(c.type);
        // The request is remembered even for types 0 and 6, which pay nothing, and for a video
        // that never shows.
        EXPECT_EQ(f.ads->reward_type(), c.type);
        // Long enough for a one-second video to close and pay, yet short of the two seconds after
        // which the error box would disappear.
        f.engine.run_seconds(1.2);
        EXPECT_EQ(f.rewards(), c.raised);
        // Counting by prefix catches a second close line, or one logged when no video was shown.
        // The exact wording is checked separately.
        EXPECT_EQ(f.capture.count(LogLevel::Info, "Closed rewarded from: "), *c.log ? 1 : 0);
        if (*c.log) {
            EXPECT_TRUE(f.capture.contains(c.log));
        }
        EXPECT_EQ(f.ads->error_shown(), c.error_box);
        EXPECT_EQ(f.capture.count(LogLevel::Error), 0);
    }
}

TEST_F(AdsFacade, ASecondRequestWhileAVideoPlaysDoesNotMoveTheFirstVideosReward) {
    CodeFacade f("complete:1");
    f.count_rewards();
    f.ads->RewardedVideoAds(AdsManager::reward_double_cash);
    // If the reward were looked up from the latest request when the video closes, this call would
    // turn the payment from type 2 into type 4.
    f.ads->RewardedVideoAds(AdsManager::reward_unlock);  // the package shows one ad at a time
    EXPECT_TRUE(f.ads->error_shown()) << "the second request showed nothing";
    f.engine.run_seconds(1.2);
    EXPECT_EQ(f.rewards(), (std::vector<int>{0, 1, 0, 0, 0})) << "the watched video pays what it was asked for";
}

TEST_F(AdsFacade, OneWatchedVideoPaysEverySubscriberInSubscriptionOrder) {
    CodeFacade f("complete:0");
    SceneObject* other = f.scene.create_object("other");
    std::vector<std::string> paid;
    // Both handlers append to one vector, so a single comparison checks that each ran once and in
    // which order.
    AdsManager::RewardUnlock.subscribe(*f.listener, [&] { paid.push_back("shop"); });
    AdsManager::RewardUnlock.subscribe(*other, [&] { paid.push_back("hints"); });
    f.ads->RewardedVideoAds(AdsManager::reward_unlock);
    f.engine.run_frames(2);
    EXPECT_EQ(paid, (std::vector<std::string>{"shop", "hints"}));
}

TEST_F(AdsFacade, TheErrorBoxStaysTwoRealSecondsOverAFrozenGame) {
    CodeFacade f("no-fill");
    // Game time stands still from here on, so the box can disappear below only if its two seconds
    // are counted in real time.
    f.engine.freeze();
    f.ads->RewardedVideoAds(AdsManager::reward_unlock);
    f.engine.run_frames(1);
    ASSERT_TRUE(f.box_shown());
    const PictureItem* box = f.engine.service<UiService>()->picture().find_text("Video Not Avaiable!\n Try again later");
    // The box is centred across the screen but sits above the middle. On a 1280 by 720 screen, x
    // is 640 - 200 = 440 and y is 360 - 200 = 160, so its lower edge at 310 is 50 above the
    // centre.
    const float w = static_cast<float>(f.engine.screen_width()), h = static_cast<float>(f.engine.screen_height());
    EXPECT_EQ(box->rect.x, w / 2 - 200);
    EXPECT_EQ(box->rect.y, h / 2 - 200);
    EXPECT_EQ(box->rect.width, 400);
    EXPECT_EQ(box->rect.height, 150);
    EXPECT_EQ(box->font_size, 40);
    EXPECT_EQ(box->alignment, TextAlignment::MiddleCenter);

    // One frame plus 1.8 seconds is still under two seconds, and the further 0.3 takes it past
    // them.
    f.engine.run_seconds(1.8);
    EXPECT_TRUE(f.box_shown());
    f.engine.run_seconds(0.3);
    EXPECT_FALSE(f.box_shown());
    EXPECT_FALSE(f.ads->error_shown());

    f.ads->RewardedVideoAds(AdsManager::reward_unlock);
    f.engine.run_frames(1);
    EXPECT_TRUE(f.box_shown()) << "raised again by the next failed request";
}

TEST_F(AdsFacade, StorePagesOpenTheirSettingsThroughTheSafeOpener) {
    struct Case {
        void (AdsManager::*op)();
        const char* bundle;
        const char* more_games;
        const char* privacy;
        const char* opened;  // "" when nothing is opened
        // Compared only in rows that open nothing. In the other rows the value is a filler.
        LogLevel line;       // the level of the line that says why not
        const char* why;
    };
    // In the second row &, = and # become %26, %3D and %23, so the whole identifier stays the
    // value of id.
    const Case cases[] = {
        {&AdsManager::OnRateUs, "com.example.nightward", "", "", "https://store.example.com/apps/details?id=com.example.nightward",
         LogLevel::Info, "the deployment's details page with the bundle identifier"},
        {&AdsManager::OnRateUs, "com.x&ref=y#z", "", "", "https://store.example.com/apps/details?id=com.x%26ref%3Dy%23z",
         LogLevel::Info, "the identifier cannot add parameters to the address"},
        {&AdsManager::OnRateUs, "", "", "", "", LogLevel::Warning, "no identifier: nothing to rate"},
        {&AdsManager::OnMoreGames, "", "https://store.example.com/developer?id=Example", "",
         "https://store.example.com/developer?id=Example", LogLevel::Info, "more games"},
        {&AdsManager::OnMoreGames, "", "", "", "", LogLevel::Warning, "an empty setting opens nothing"},
        {&AdsManager::PrivacyPolicy, "", "", "https://example.com/privacy", "https://example.com/privacy", LogLevel::Info,
         "the privacy policy"},
        {&AdsManager::PrivacyPolicy, "", "", "file:///etc/passwd", "", LogLevel::Error, "only web addresses are opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CodeFacade f;
        // All three settings are overwritten, because CodeFacade fills them in and an empty
        // setting in a row would otherwise not be tested.
        f.ads->bundleIdentifierAndroid = c.bundle;
        f.ads->moreGamesPlayAndroid = c.more_games;
        f.ads->privacyPolicy = c.privacy;
        (f.ads->*c.op)();
        const std::vector<std::string>& opened = Application::instance(f.engine).opened_addresses();
        if (*c.opened) {
            EXPECT_EQ(opened, std::vector<std::string>{c.opened});
        } else {
            EXPECT_TRUE(opened.empty());
            // This counts all lines of that level since the sink was created, so building the
            // facade must not log a warning or error of its own.
            EXPECT_EQ(f.capture.count(c.line), 1);
        }
    }
}

TEST_F(AdsFacade, WithoutItsDialogTheStartUpSaysSoOnceAndGoesOn) {
    CaptureSink capture;
    Engine engine(content_config());
    Scene& scene = engine.reset_scene("StartUp");
    scene.begin_batch();
    SceneObject* analytics = scene.create_object("analytics");
    analytics->set_active(false);
    AdsManager* ads = scene.create_object("ads")->add_component<AdsManager>();
    // The analytics object is set and the dialog is not, which leaves the dialog as the one thing
    // the start-up can complain about.
    ads->analyticsObject = analytics;
    ads->nextScntoLoad = "Menu";
    scene.end_batch();
    // No answer is given here, so reaching Menu shows that a missing dialog does not hold the
    // start-up back. The error count of 1 after these many frames rules out a message repeated per
    // frame.
    engine.run_seconds(5.2);
    EXPECT_EQ(engine.active_scene_name(), "Menu");
    EXPECT_EQ(capture.count(LogLevel::Error, "has no userConsentDialog"), 1);
    EXPECT_FALSE(AdsPackage::instance(engine).has_consent_recorded()) << "asked again on the next run";
}

}  // namespace
}  // namespace nw::game
