// Class-wide notifications and single instances.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/notification.h"
#include "platform/engine/engine.h"
#include "support/probe.h"

namespace nw::test {
namespace {

TEST(Notification, RaisesInSubscriptionOrderSkippingDestroyedOwnersAndFailingHandlers) {
    CaptureSink capture;
    Engine engine;
    Scene& scene = engine.reset_scene("Test");
    Probe* first = scene.create_object("first")->add_component<Probe>();
    Probe* gone = scene.create_object("gone")->add_component<Probe>();
    Probe* last = scene.create_object("last")->add_component<Probe>();
    Notification<int> reward;
    std::vector<std::string> calls;
    reward.raise(1);  // no subscribers: nothing happens
    reward.subscribe(*first, [&](int n) { calls.push_back("first " + std::to_string(n)); });
    reward.subscribe(*gone, [&](int) { calls.push_back("gone"); });
    // This handler stays subscribed between two working ones, so "last 5" below shows that an
    // exception in one handler does not stop the rest of the raise.
    reward.subscribe(*first, [&](int) { first->UseTarget(); });  // throws: unset target
    auto id = reward.subscribe(*last, [&](int n) { calls.push_back("last " + std::to_string(n)); });
    // No frame runs between this call and the raise, so the handler must be skipped as soon as its
    // owner is marked destroyed; nobody unsubscribes it.
    scene.destroy(gone->object());

    reward.raise(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 5", "last 5"}));
    EXPECT_EQ(capture.count(LogLevel::Error, "Unset reference"), 1);
    // The id removes that one subscription only; the other handlers stay, hence "first 6" on the
    // next raise.
    reward.unsubscribe(id);
    calls.clear();
    reward.raise(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 6"}));
}

TEST(SingleInstance, ReadsAbsentOnceItsComponentIsDestroyedAndHonoursTheClassChoice) {
    Engine engine;
    Scene& scene = engine.reset_scene("Test");
    Probe* a = scene.create_object("a")->add_component<Probe>();
    Probe* b = scene.create_object("b")->add_component<Probe>();
    // The two slots differ only in how they are filled: `claim_if_absent` refuses b while a is
    // alive, and `replace` lets b take over.
    SingleInstance<Probe> first_stays, newest_wins;
    EXPECT_TRUE(first_stays.claim_if_absent(a));
    EXPECT_FALSE(first_stays.claim_if_absent(b));
    newest_wins.replace(a);
    newest_wins.replace(b);
    EXPECT_EQ(first_stays.get(), a);
    EXPECT_EQ(newest_wins.get(), b);
    // The slot empties without being told and without a frame being run, so a destroyed holder
    // does not block the next claim.
    scene.destroy(a->object());
    EXPECT_FALSE(first_stays);
    EXPECT_TRUE(first_stays.claim_if_absent(b)) << "the slot is free again";
}

}  // namespace
}  // namespace nw::test
