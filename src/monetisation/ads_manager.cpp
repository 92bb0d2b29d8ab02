#include "monetisation/ads_manager.h"

#include "monetisation/deployment.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/services/ads_package.h"

namespace nw::game {

namespace {
// The start-up wait before the next scene, in scaled seconds.
constexpr double start_up_wait = 5;
// How long the error box stays, in real seconds (it is shown over frozen screens).
constexpr double error_box_seconds = 2;
}  // namespace

void AdsManager::describe(nw::Describe<AdsManager>& d) {
    d.field("bundleIdentifierAndroid", &AdsManager::bundleIdentifierAndroid);
    d.field("moreGamesPlayAndroid", &AdsManager::moreGamesPlayAndroid);
    d.field("moreGamesIOS", &AdsManager::moreGamesIOS);
    d.field("rateusIOS", &AdsManager::rateusIOS);
    d.field("privacyPolicy", &AdsManager::privacyPolicy);
    d.state("rewardType", &AdsManager::rewardType);
    d.field("userConsentDialog", &AdsManager::userConsentDialog);
    d.state("showError", &AdsManager::showError);
    d.field("nextScntoLoad", &AdsManager::nextScntoLoad);
    d.field("analyticsObject", &AdsManager::analyticsObject);
    d.op("RewardedVideoAds", &AdsManager::RewardedVideoAds);
    d.op("OnVideoReward", &AdsManager::OnVideoReward);
    d.op("ConsentYes", &AdsManager::ConsentYes);
    d.op("ConsentNo", &AdsManager::ConsentNo);
    d.op("OnSelectSceneToLoad", &AdsManager::OnSelectSceneToLoad);
    d.op("PrivacyPolicy", &AdsManager::PrivacyPolicy);
    d.op("OnMoreGames", &AdsManager::OnMoreGames);
    d.op("OnRateUs", &AdsManager::OnRateUs);
    d.private_op("LoadNextScn", &AdsManager::LoadNextScn);
    d.names_scene("nextScntoLoad");
}

void AdsManager::on_create() {
    if (object().parent())
        log::warningf("AdsManager on '{}' is not on a root object: only root objects survive scene changes",
                      object().name());
    object().mark_survives_scene_load();
    if (!instance.claim_if_absent(this)) {
        // A start-up scene loaded again: the facade of the first one stays. The flow
        // controller's main menu loads build position 0, the start-up scene, from a frozen
        // pause or game-over screen: the first facade moves on to its next scene after the
        // start-up wait, as at the first start, with the game thawed as every menu thaws it.
        // Without this the player would stand on the start-up screen for good.
        if (AdsManager* first = instance.get(); first && !first->is_invoking("LoadNextScn")) {
            engine().thaw();
            first->invoke("LoadNextScn", start_up_wait);
        }
        scene().destroy(object());
    }
}

void AdsManager::on_destroy() { instance.release(this); }

void AdsManager::on_start() {
    if (AdsPackage::instance(engine()).has_consent_recorded()) {
        begin_start_up_wait();
        return;
    }
    if (!userConsentDialog) {
        // Without its dialog nobody could answer: go on, and ask again on the next run.
        log::errorf("AdsManager on '{}' has no userConsentDialog: consent is not asked for this run",
                    object().name());
        begin_start_up_wait();
        return;
    }
    userConsentDialog->set_active(true);
}

void AdsManager::ConsentYes() { answer_consent(true); }
void AdsManager::ConsentNo() { answer_consent(false); }

void AdsManager::answer_consent(bool given) {
    AdsPackage& ads = AdsPackage::instance(engine());
    ads.record_consent(given);
    ads.initialize();
    userConsentDialog->set_active(false);
    begin_start_up_wait();
}

void AdsManager::OnSelectSceneToLoad() { begin_start_up_wait(); }

void AdsManager::begin_start_up_wait() {
    invoke("LoadNextScn", start_up_wait);
    analyticsObject->set_active(true);
}

void AdsManager::LoadNextScn() { engine().load_scene(nextScntoLoad); }

void AdsManager::RewardedVideoAds(int type) {
    rewardType = type;
    // The handler carries the type of its own request: a later request changes `rewardType`
    // but not what this video pays.
    const bool shown = AdsPackage::instance(engine()).show_rewarded_video(
        [this, type](bool completed, std::string advertiser) {
            rewardType = type;
            CompleteMethod(completed, advertiser);
        },
        this);
    if (!shown) {
        showError = true;  // the package said why in its own line
    }
}

void AdsManager::CompleteMethod(bool completed, const std::string& advertiser) {
    log::info("Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False"));
    if (completed) OnVideoReward();
}

nw::Notification<>* AdsManager::notification_of(int type) {
    switch (type) {
        case reward_life: return &RewardLife;
        case reward_double_cash: return &RewardDoubleCash;
        case reward_coins: return &RewardCoins;
        case reward_unlock: return &RewardUnlock;
        case reward_random: return &RandomReward;
        default: return nullptr;
    }
}

void AdsManager::OnVideoReward() {
    if (nw::Notification<>* n = notification_of(rewardType)) n->raise();
}

void AdsManager::PrivacyPolicy() { open_address(engine(), privacyPolicy, "AdsManager.privacyPolicy"); }

void AdsManager::OnMoreGames() { open_address(engine(), moreGamesPlayAndroid, "AdsManager.moreGamesPlayAndroid"); }

void AdsManager::OnRateUs() {
    const std::string address = store_page_address();
    if (!address.empty()) open_address(engine(), address, "the store page");
}

std::string AdsManager::store_page_address() const {
    std::optional<Deployment> deployment = Deployment::load(engine());
    if (!deployment) return {};
    if (deployment->store_details_page.empty()) {
        log::warning("Deployment.store_details_page is empty: the store page cannot be opened");
        return {};
    }
    if (bundleIdentifierAndroid.empty()) {
        log::warningf("AdsManager on '{}' has no bundleIdentifierAndroid: the store page cannot be opened",
                      object().name());
        return {};
    }
    return deployment->store_details_page + encode_query_value(bundleIdentifierAndroid);
}

bool AdsManager::request_interstitial(nw::EngineContext& engine) { return AdsPackage::instance(engine).show_interstitial(); }

bool AdsManager::request_interstitial_from_first_advertiser(nw::EngineContext& engine) {
    AdsPackage& ads = AdsPackage::instance(engine);
    if (ads.supported_advertisers().empty()) return ads.show_interstitial();
    return ads.show_interstitial(ads.supported_advertisers().front());
}

void AdsManager::on_gui_pass() {
    if (!showError) return;
    if (!style_built_) {
        currentStyle = nw::GuiStyle{};
        currentStyle.font_size = 40;
        currentStyle.alignment = nw::TextAlignment::MiddleCenter;
        style_built_ = true;
    }
    const float w = static_cast<float>(engine().screen_width());
    const float h = static_cast<float>(engine().screen_height());
    nw::gui::box({w / 2 - 200, h / 2 - 200, 400, 150}, "Video Not Avaiable!\n Try again later", currentStyle);
    // One clearing routine per raise: the box goes 2 real seconds after it was first drawn.
    if (!engine().routines().is_running(error_routine_))
        error_routine_ = start_routine(clear_error_after(error_box_seconds));
}

nw::Routine AdsManager::clear_error_after(double real_seconds) {
    co_await nw::wait_real_seconds(real_seconds);
    showError = false;
}

}  // namespace nw::game
