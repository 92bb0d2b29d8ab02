/*
 * Shows one avatar at a time from a list and lets the player buy it with stored currency or unlock
 * it by watching videos. playerIndex picks the avatar, and the name of that rider object forms its
 * store keys, so renaming the object detaches its saved ownership and counter. Browsing changes
 * the index, then calls show and CheckIfUnlock; buying and rewards write the store first and end
 * with CheckIfUnlock, which sets the buttons from what is stored. Rewards arrive through a
 * subscription that is dropped while the component is disabled.
 */
#include "economy/avatar_selection.h"

#include "game_flow/stored_progress.h"
#include "monetisation/ads_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace nw::game {

void AvatarSelection::describe(nw::Describe<AvatarSelection>& d) {
    d.field("currency", &AvatarSelection::currency);
    d.field("rider", &AvatarSelection::rider);
    d.field("playerDetailTxt", &AvatarSelection::playerDetailTxt);
    d.field("priceTxt", &AvatarSelection::priceTxt);
    d.field("playerPrice", &AvatarSelection::playerPrice);
    d.field("playerIndex", &AvatarSelection::playerIndex);
    d.field("unlockCounter", &AvatarSelection::unlockCounter);
    d.field("lockSign", &AvatarSelection::lockSign);
    d.field("unlockBtn", &AvatarSelection::unlockBtn);
    d.field("unlockCounterTxt", &AvatarSelection::unlockCounterTxt);
    d.field("buyBtn", &AvatarSelection::buyBtn);
    d.field("selectBtn", &AvatarSelection::selectBtn);
    d.field("avatarPrice", &AvatarSelection::avatarPrice);
    d.field("outOfCash", &AvatarSelection::outOfCash);
    d.op("OnLeftKey", &AvatarSelection::OnLeftKey);
    d.op("RightKey", &AvatarSelection::RightKey);
    d.op("BuyPlayer", &AvatarSelection::BuyPlayer);
    d.op("WatchUnlockVideoAd", &AvatarSelection::WatchUnlockVideoAd);
    d.op("SelectPlayer", &AvatarSelection::SelectPlayer);
    d.op("SelectScene", &AvatarSelection::SelectScene);
    d.op("CheckIfUnlock", &AvatarSelection::CheckIfUnlock);
    d.op("GetRewardUnlock", &AvatarSelection::GetRewardUnlock);
}

namespace {
int read(nw::EngineContext& engine, std::string_view key) { return stored_progress::read(engine.store(), key); }
void write(nw::EngineContext& engine, std::string_view key, int value) { stored_progress::write(engine.store(), key, value); }
}  // namespace

// Guards the operations that read the shown avatar: a bad index is logged with the operation's
// name and the caller returns. With three riders it accepts 0 to 2; with none it accepts nothing.
bool AvatarSelection::index_usable(const char* during) const {
    if (playerIndex >= 0 && static_cast<size_t>(playerIndex) < rider.size()) return true;
    nw::log::errorf("AvatarSelection on '{}': playerIndex {} is outside rider (0 to {}); {} does nothing",
                    object().name(), playerIndex, static_cast<int>(rider.size()) - 1, during);
    return false;
}

// Returns an empty name for a bad index without logging. Callers test index_usable first, because
// an empty name would still be turned into store keys.
std::string AvatarSelection::shown_name() const {
    if (playerIndex < 0 || static_cast<size_t>(playerIndex) >= rider.size()) return {};
    return rider[static_cast<size_t>(playerIndex)]->name();
}

// The index must lie inside rider, since it is not tested here. Hiding everything first clears
// whichever avatar was shown before. playerDetailTxt may be shorter than rider; the avatars past
// its end then show no detail text.
void AvatarSelection::show(int index) {
    for (auto& r : rider) r->set_active(false);
    for (auto& p : playerDetailTxt) p->set_active(false);
    const size_t at = static_cast<size_t>(index);
    rider[at]->set_active(true);
    if (at < playerDetailTxt.size()) playerDetailTxt[at]->set_active(true);
}

void AvatarSelection::on_start() {
    currency->set_text(std::to_string(read(engine(), progress_key::currency)));
    // Subscribes before the index test, so a bad starting index does not keep later rewards from
    // being heard.
    listen();
    if (!index_usable("the start")) return;
    show(playerIndex);
    const std::string owned = progress_key::owned(shown_name());
    // The avatar shown at the start is granted for free. This must precede CheckIfUnlock, which
    // then already offers the select button.
    if (read(engine(), owned) == 0) write(engine(), owned, 1);
    CheckIfUnlock();
}

void AvatarSelection::listen() {
    // A non-zero subscription_ means one is active; a second one would count each reward twice.
    if (subscription_) return;
    subscription_ = AdsManager::RewardUnlock.subscribe(object(), [this] { GetRewardUnlock(); });
}

void AvatarSelection::on_enable() {
    // The first subscription is left to on_start; this restores it when the component is enabled
    // again later.
    if (started()) listen();
}

void AvatarSelection::on_disable() {
    if (!subscription_) return;
    AdsManager::RewardUnlock.unsubscribe(subscription_);
    // Without this reset, listen would take the old subscription for a live one and a re-enabled
    // component would get no rewards.
    subscription_ = 0;
}

// Read anew each frame, so a balance changed elsewhere shows up without any notice to this class.
void AvatarSelection::on_frame() { currency->set_text(std::to_string(read(engine(), progress_key::currency))); }

void AvatarSelection::CheckIfUnlock() {
    if (!index_usable("CheckIfUnlock")) return;
    const std::string name = shown_name();
    const std::string counter = progress_key::player_unlock_counter(name);
    // A counter that reads 0 is taken as not yet set and gets the full number of videos.
    // GetRewardUnlock therefore never stores 0.
    if (read(engine(), counter) == 0) {
        write(engine(), counter, videos_to_unlock);
        nw::log::info("Rider Name: " + name);
    }
    const bool owned = read(engine(), progress_key::owned(name)) == 1;
    unlockBtn->set_active(!owned);
    lockSign->set_active(!owned);
    buyBtn->set_active(!owned);
    avatarPrice->set_active(!owned);
    selectBtn->set_active(owned);
    // An owned avatar leaves the price and counter texts as they were.
    if (owned) return;
    const size_t at = static_cast<size_t>(playerIndex);
    if (at < playerPrice.size()) {
        priceTxt->set_text(std::to_string(playerPrice[at]));
    } else {
        nw::log::errorf("AvatarSelection on '{}': playerPrice has no price for avatar {} ('{}')", object().name(),
                        playerIndex, name);
    }
    unlockCounterTxt->set_text(std::to_string(read(engine(), counter)));
}

void AvatarSelection::OnLeftKey() {
    if (rider.empty()) return;
    // Wraps round: with four riders, 0 goes to 3 and 3 goes to 2.
    playerIndex = playerIndex <= 0 ? static_cast<int>(rider.size()) - 1 : playerIndex - 1;
    show(playerIndex);
    CheckIfUnlock();
}

void AvatarSelection::RightKey() {
    if (rider.empty()) return;
    // Wraps the other way: with four riders, 3 goes to 0.
    playerIndex = playerIndex >= static_cast<int>(rider.size()) - 1 ? 0 : playerIndex + 1;
    show(playerIndex);
    CheckIfUnlock();
}

void AvatarSelection::BuyPlayer() {
    if (!index_usable("BuyPlayer")) return;
    const std::string owned = progress_key::owned(shown_name());
    // An owned avatar is not sold again (its buy button is hidden; a stray binding must not
    // take the cash twice).
    if (read(engine(), owned) == 1) return;
    const size_t at = static_cast<size_t>(playerIndex);
    if (at >= playerPrice.size()) {
        nw::log::errorf("AvatarSelection on '{}': playerPrice has no price for avatar {}; nothing is bought",
                        object().name(), playerIndex);
        return;
    }
    const int price = playerPrice[at];
    // Holding exactly the price is enough: 500 against a price of 500 passes and leaves 0.
    if (read(engine(), progress_key::currency) < price) {
        outOfCash->set_active(true);
        return;
    }
    stored_progress::add(engine().store(), progress_key::currency, -price);
    write(engine(), owned, 1);
    CheckIfUnlock();
}

// Only requests the video. The counter changes later, when AdsManager::RewardUnlock is raised and
// runs GetRewardUnlock.
void AvatarSelection::WatchUnlockVideoAd() {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        nw::log::warningf("AvatarSelection on '{}': there is no AdsManager (start from the start-up scene); no video",
                          object().name());
        return;
    }
    ads->RewardedVideoAds(AdsManager::reward_unlock);
}

// Credits the avatar shown when the reward arrives, which may differ from the one shown when the
// video was requested.
void AvatarSelection::GetRewardUnlock() {
    if (!index_usable("the video reward")) return;
    const std::string name = shown_name();
    const std::string counter = progress_key::player_unlock_counter(name);
    const int c = read(engine(), counter);
    unlockCounter = c;
    // The last video unlocks instead of counting down: a stored 3 becomes 2, then 1, and the third
    // reward finds 1 and writes ownership, leaving the counter at 1.
    if (c < 2) {
        unlockBtn->set_active(false);
        write(engine(), progress_key::owned(name), 1);
    } else {
        unlockCounter = c - 1;
        unlockCounterTxt->set_text(std::to_string(unlockCounter));
        write(engine(), counter, unlockCounter);
    }
    // Reads back what was just written, so the buttons match whichever branch ran.
    CheckIfUnlock();
}

void AvatarSelection::SelectPlayer(const std::string& scene) { engine().load_scene(scene); }

void AvatarSelection::SelectScene(const std::string& scn) { engine().load_scene(scn); }

}  // namespace nw::game
