// The avatar shop: browsing with wrap-around, the first-shown avatar owned, counters set to 10
// once per avatar, buying with cash, ten watched videos unlocking the avatar shown, and the
// shop's subscription to the ads facade's RewardUnlock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/avatar_selection.h"
#include "game_flow/hint_canvas.h"
#include "game_flow/stored_progress.h"
#include "monetisation/ads_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/engine/register_types.h"
#include "platform/services/ads_package.h"
#include "platform/ui/text.h"

namespace nw::game {
namespace {

// A shop of three avatars (Nurse 1000, Warden 2000, Ghost 3000) and a live ads facade whose
// videos close watched at the next frame.
struct Shop {
    // Declared above the engine, so it is built before it and destroyed after it; lines logged
    // while the engine shuts down still find their sink.
    CaptureSink capture;
    Engine engine;
    // Initialised from the engine, so it has to stay declared below it: members are built in the
    // order of their declarations.
    Scene& scene = engine.reset_scene("AvatarShop");
    AvatarSelection* shop = nullptr;
    AdsManager* ads = nullptr;

    explicit Shop(int first_index = 0, int cash = 0, const char* policy = "complete:0") {
        register_platform_types();
        AdsPackage::instance(engine).record_consent(true);
        // The parse result is dereferenced unchecked, so a policy string handed to the constructor
        // must be one that parses.
        AdsPackage::instance(engine).settings().policy = *AdsPolicy::parse(policy);
        // The balance is written before the shop component exists, so its first frame already
        // finds the cash. BuyPlayer is checked against this same stored key.
        stored_progress::write(engine.store(), progress_key::currency, cash);
        scene.begin_batch();
        SceneObject* analytics = scene.create_object("analytics");
        analytics->set_active(false);
        ads = scene.create_object("ads")->add_component<AdsManager>();
        ads->analyticsObject = analytics;
        SceneObject* screen = scene.create_object("shop");
        shop = screen->add_component<AvatarSelection>();
        // rider, playerDetailTxt and playerPrice are parallel lists joined by index: index 2 is
        // Ghost, its details panel and the price 3000. The object names also serve as the avatar
        // part of the store keys that owned() and counter() read, so renaming one here means
        // renaming it in the tests.
        for (const char* name : {"Nurse", "Warden", "Ghost"}) {
            shop->rider.push_back(scene.create_object(name));
            shop->playerDetailTxt.push_back(scene.create_object(std::string(name) + " details"));
        }
        shop->playerPrice = {1000, 2000, 3000};
        shop->playerIndex = first_index;
        shop->currency = text("cash");
        shop->priceTxt = text("price");
        shop->unlockCounterTxt = text("videos");
        for (Ref<SceneObject>* o : {&shop->lockSign, &shop->unlockBtn, &shop->buyBtn, &shop->selectBtn,
                                    &shop->avatarPrice, &shop->outOfCash}) {
            *o = scene.create_object("panel");
        }
        // Hidden at the start so that the buying test can tell a refused purchase by this panel
        // becoming active.
        shop->outOfCash->set_active(false);
        scene.end_batch();
        // The shop shows its first avatar during this frame at the latest, so a test may read
        // ownership, counters and panels as soon as the constructor returns.
        engine.run_frames(1);
    }
    Text* text(const char* name) { return scene.create_object(name)->add_component<Text>(); }
    // Reads the store and not the component, so the tests check what is saved and not only what is
    // displayed.
    int stored(const std::string& key) { return stored_progress::read(engine.store(), key); }
    int owned(const char* avatar) { return stored(progress_key::owned(avatar)); }
    int counter(const char* avatar) { return stored(progress_key::player_unlock_counter(avatar)); }
    // Which rider objects are active, by name.
    std::vector<std::string> shown() const {
        // Collected as a list so that comparing it with a single name also fails when two riders
        // are active or none is.
        std::vector<std::string> out;
        for (const auto& r : shop->rider)
            if (r->active_self()) out.push_back(r->name());
        return out;
    }
    // True only when all five panels are in the owned state. A false answer therefore says that at
    // least one differs, not that the buy and unlock panels are all up.
    bool buttons_for_owned() const {
        return shop->selectBtn->active_self() && !shop->buyBtn->active_self() && !shop->unlockBtn->active_self() &&
               !shop->lockSign->active_self() && !shop->avatarPrice->active_self();
    }
    // Under "complete:0" the video closes within the two frames, so the reward has been delivered
    // on return. Under a policy with a longer video it would return too early, and the test has to
    // run the time itself.
    void watch_video() {
        shop->WatchUnlockVideoAd();
        engine.run_frames(2);
    }
};

TEST(AvatarSelection, TheFirstShownAvatarIsOwnedAndEachAvatarGetsItsCounterOnceWhenFirstShown) {
    // Starting at index 1 shows that the free avatar is the one shown first, not whichever stands
    // first in the list.
    Shop s(1);
    EXPECT_EQ(s.shown(), std::vector<std::string>{"Warden"});
    EXPECT_EQ(s.owned("Warden"), 1);
    EXPECT_TRUE(s.buttons_for_owned());
    EXPECT_EQ(s.counter("Warden"), 10);
    // A counter that was never written reads as 0, which tells an avatar not yet shown from one
    // set to 10.
    EXPECT_EQ(s.counter("Ghost"), 0) << "not shown yet";

    s.shop->RightKey();
    EXPECT_EQ(s.shown(), std::vector<std::string>{"Ghost"});
    EXPECT_EQ(s.owned("Ghost"), 0);
    EXPECT_EQ(s.counter("Ghost"), 10);
    EXPECT_FALSE(s.buttons_for_owned());
    EXPECT_EQ(s.shop->priceTxt->text, "3000");
    EXPECT_EQ(s.shop->unlockCounterTxt->text, "10");
    // Going left to Warden and right to Ghost shows both a second time. The line "Rider Name: "
    // must still have been logged once for each, so the set-up of the counter does not run again
    // on a return visit.
    s.shop->OnLeftKey();
    s.shop->RightKey();
    for (const char* name : {"Warden", "Ghost"})
        EXPECT_EQ(s.capture.count(LogLevel::Info, std::string("Rider Name: ") + name), 1) << name;
}

TEST(AvatarSelection, BrowsingWrapsRoundAtBothEnds) {
    struct Case {
        int from;
        bool left;
        const char* shown;
        const char* why;
    };
    // With three riders the valid indexes are 0 to 2: left from 0 has to give 2 and right from 2
    // has to give 0. The two middle rows guard the plain step by one.
    const Case cases[] = {
        {0, true, "Ghost", "left from the first shows the last"},
        {2, false, "Nurse", "right from the last shows the first"},
        {1, true, "Nurse", "left in the middle"},
        {1, false, "Ghost", "right in the middle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Shop s(c.from);
        c.left ? s.shop->OnLeftKey() : s.shop->RightKey();
        EXPECT_EQ(s.shown(), std::vector<std::string>{c.shown});
        EXPECT_EQ(s.shop->shown_name(), c.shown);
        // The details panel must be hidden together with its rider; a step that only switched
        // riders would pass the checks above and fail here.
        EXPECT_FALSE(s.shop->playerDetailTxt[static_cast<size_t>(c.from)]->active_self());
    }
}

TEST(AvatarSelection, BuyingTakesThePriceOnlyWhenTheCashCoversIt) {
    struct Case {
        int cash;
        bool bought;
        int left;
        const char* why;
    };
    // The price in these rows is Ghost's 3000. Cash equal to the price is enough, so the
    // comparison has to include equality: 3000 leaves 0, 2999 is refused untouched and 5000 leaves
    // 2000.
    const Case cases[] = {
        {3000, true, 0, "exactly the price buys it and leaves 0"},
        {2999, false, 2999, "one short: the out-of-cash panel, nothing taken"},
        {5000, true, 2000, "more than enough"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The shop opens on Nurse and steps to Ghost, because the avatar shown first is owned at
        // once and could not be bought.
        Shop s(0, c.cash);
        s.shop->OnLeftKey();  // Ghost, 3000
        s.shop->BuyPlayer();
        EXPECT_EQ(s.owned("Ghost"), c.bought ? 1 : 0);
        EXPECT_EQ(s.stored(std::string(progress_key::currency)), c.left);
        EXPECT_EQ(s.shop->outOfCash->active_self(), !c.bought);
        EXPECT_EQ(s.buttons_for_owned(), c.bought);
        // The purchase is checked in the store straight away, but the cash label only after
        // another frame.
        s.engine.run_frames(1);
        EXPECT_EQ(s.shop->currency->text, std::to_string(c.left));

        // The first press left 0, 2999 and 2000 in the three rows, and a second press must leave
        // those balances as they are.
        s.shop->BuyPlayer();
        EXPECT_EQ(s.stored(std::string(progress_key::currency)), c.left) << "an owned avatar is not sold again";
    }
}

TEST(AvatarSelection, TheTenthWatchedVideoUnlocksTheShownAvatar) {
    Shop s(0);
    s.shop->RightKey();  // Warden: counter 10
    // Nine videos take the counter from 10 to 1, each one saved and put on the label, while
    // ownership stays 0.
    for (int video = 1; video <= 9; ++video) {
        s.watch_video();
        EXPECT_EQ(s.counter("Warden"), 10 - video);
        EXPECT_EQ(s.shop->unlockCounterTxt->text, std::to_string(10 - video));
        EXPECT_EQ(s.owned("Warden"), 0);
    }
    // With the counter at 1 the next reward unlocks the avatar instead of counting down to 0. The
    // counter therefore reads 1 both before and after the unlock, and only the owned key tells the
    // two states apart.
    s.watch_video();
    EXPECT_EQ(s.owned("Warden"), 1);
    EXPECT_EQ(s.counter("Warden"), 1) << "the last video unlocks without counting";
    EXPECT_TRUE(s.buttons_for_owned()) << "select replaces buy and unlock at once";
    EXPECT_EQ(s.capture.count(LogLevel::Info, "Closed rewarded from: house -> Completed True"), 10);
}

TEST(AvatarSelection, AVideoThatClosesWhileAnotherAvatarIsShownCountsForThatOne) {
    // This policy keeps the video open long enough to browse while it plays; the 1.2 seconds run
    // below are enough for it to close.
    Shop s(0, 0, "complete:1");
    s.shop->RightKey();  // Warden
    // Called directly because watch_video() would run frames before the step to Ghost.
    s.shop->WatchUnlockVideoAd();
    s.shop->RightKey();  // Ghost, while the video plays
    s.engine.run_seconds(1.2);
    // The shop looks up the shown avatar when the reward arrives, not when the video is requested,
    // so Ghost goes from 10 to 9 and Warden keeps 10.
    EXPECT_EQ(s.counter("Ghost"), 9);
    EXPECT_EQ(s.counter("Warden"), 10);
}

TEST(AvatarSelection, ADisabledShopIsNotPaidAndListensAgainWhenEnabled) {
    Shop s(0);
    s.shop->RightKey();  // Warden
    // Only the component is disabled, and its method can still be called: the video is requested
    // and closes, but the shop is not subscribed to hear of the reward.
    s.shop->set_enabled(false);
    s.watch_video();
    EXPECT_EQ(s.counter("Warden"), 10) << "rewards while disabled do not reach it";
    s.shop->set_enabled(true);
    s.watch_video();
    // The value 9 proves two things: the missed reward is not paid later, and enabling the shop
    // again leaves it with one subscription, since a second would have taken the counter to 8.
    EXPECT_EQ(s.counter("Warden"), 9);
}

TEST(AvatarSelection, AClosedVideoOrNoFillPaysNothing) {
    // One policy ends the video before it has been watched and the other supplies none. Neither
    // may touch the counter, which stays at the 10 it got when Warden was shown.
    for (const char* policy : {"close-early:0", "no-fill"}) {
        SCOPED_TRACE(policy);
        Shop s(0, 0, policy);
        s.shop->RightKey();
        s.watch_video();
        EXPECT_EQ(s.counter("Warden"), 10);
        EXPECT_EQ(s.owned("Warden"), 0);
    }
}

TEST(AvatarSelection, OneWatchedVideoPaysTheShopAndAnOpenHintScreenAlike) {
    Shop s(0);
    s.shop->RightKey();  // Warden: counter 10
    // A hint screen of two hints, opened (it shows the first) while the shop is up.
    SceneObject* screen = s.scene.create_object("hints");
    // The screen is inactive while its component is added and its references are filled, so
    // activating it below is a real opening with everything in place.
    screen->set_active(false);
    auto* hints = screen->add_component<HintCanvas>();
    hints->TaskStatusText = s.text("status");
    hints->hintBtn = s.scene.create_object("hint button");
    hints->totalTask = 2;
    for (const char* name : {"hint 1", "hint 2"}) {
        SceneObject* entry = s.scene.create_object(name);
        // Entries begin hidden, so an active one has been shown by the hint screen itself.
        entry->set_active(false);
        hints->hintTextString.emplace_back(entry);
    }
    screen->set_active(true);
    // These conditions are asserted because the check after the video means something only if the
    // screen stood at its first hint and the second was still hidden.
    ASSERT_TRUE(hints->hintTextString[0]->active_self());
    ASSERT_FALSE(hints->hintTextString[1]->active_self());

    s.watch_video();
    EXPECT_EQ(s.counter("Warden"), 9) << "the shop counted the video";
    EXPECT_TRUE(hints->hintTextString[1]->active_self()) << "and the hint screen showed its next hint";
    // One closing line shows that a single video served both listeners, and not one video for each
    // of them.
    EXPECT_EQ(s.capture.count(LogLevel::Info, "Closed rewarded from: house -> Completed True"), 1);
}

}  // namespace
}  // namespace nw::game
