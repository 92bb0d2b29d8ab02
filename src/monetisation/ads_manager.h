#pragma once
// AdsManager: the game's single entry point to the advertising package. It survives every
// scene change; only the first one created lives on, a facade in a scene loaded again
// destroys its own object.
//
// Start-up: before its first frame it asks for advertising consent once (the dialog's buttons
// are ConsentYes / ConsentNo); once an answer is recorded (now or by an earlier run) it loads
// the scene `nextScntoLoad` 5 seconds later and switches the analytics object on.
//
// Rewarded videos: a screen subscribes to the class-wide notification of its reward type and
// asks `AdsManager::instance->RewardedVideoAds(type)`. When the video is watched to the end the
// notification of the type that request asked for is raised: every request keeps its own type,
// so a second request made while a video plays cannot move the first video's reward. When no
// video can be shown (no fill, another ad on screen) nothing is paid, the error box says so
// for 2 seconds of real time, and the screen goes on as it was.
//
// Interstitials are asked for straight from the package by whoever shows them; the two
// helpers below only write that down once. Nothing ever waits for an ad.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/notification.h"
#include "platform/core/ref.h"
#include "platform/ui/gui.h"

namespace nw {
class EngineContext;
class SceneObject;
}  // namespace nw

namespace nw::game {

class AdsManager : public nw::Component {
    NW_COMPONENT(AdsManager)

    // Reward types as screens pass them to RewardedVideoAds.
    static constexpr int reward_life = 1;
    static constexpr int reward_double_cash = 2;
    static constexpr int reward_coins = 3;
    static constexpr int reward_unlock = 4;
    static constexpr int reward_random = 5;

    // The handler types of the reward notifications.
    using rewardLife = std::function<void()>;
    using rewardDoubleCash = std::function<void()>;
    using rewardCoins = std::function<void()>;
    using watchVideoUnlockPlayer = std::function<void()>;
    using watchVideoRandomReward = std::function<void()>;

    // The live facade: the first one created, absent once it is destroyed.
    static inline nw::SingleInstance<AdsManager> instance;

    std::string bundleIdentifierAndroid;
    std::string moreGamesPlayAndroid;
    std::string moreGamesIOS;  // kept for the other store's build
    std::string rateusIOS;     // kept for the other store's build
    std::string privacyPolicy;

    // Class-wide, kept across scene changes with the facade.
    static inline nw::Notification<> RewardLife;
    static inline nw::Notification<> RewardDoubleCash;
    static inline nw::Notification<> RewardCoins;
    static inline nw::Notification<> RewardUnlock;
    static inline nw::Notification<> RandomReward;

    nw::Ref<nw::SceneObject> userConsentDialog;
    std::string nextScntoLoad;
    nw::Ref<nw::SceneObject> analyticsObject;  // carries the AnalyticsStarter

    // Asks for a rewarded video; returns at once. The reward arrives later, or never.
    void RewardedVideoAds(int type);
    // Raises the notification of `rewardType` (1 to 5); any other type pays nothing.
    void OnVideoReward();

    void ConsentYes();
    void ConsentNo();
    void OnSelectSceneToLoad();
    void PrivacyPolicy();
    void OnMoreGames();
    void OnRateUs();

    // The application's page in the store: the deployment's details page with
    // `bundleIdentifierAndroid` as its identifier parameter; empty (after one warning) when
    // the deployment settings cannot say. The menu's rate button opens the same page.
    std::string store_page_address() const;

    // Interstitials from any advertiser, or from the first of the package's list. Nothing
    // waits: false when none shows, and nothing is called back.
    static bool request_interstitial(nw::EngineContext& engine);
    static bool request_interstitial_from_first_advertiser(nw::EngineContext& engine);

    // The notification of a reward type, or nullptr for a type that pays nothing.
    static nw::Notification<>* notification_of(int type);

    int reward_type() const { return rewardType; }
    bool error_shown() const { return showError; }

    void on_create() override;
    void on_start() override;
    void on_gui_pass() override;
    void on_destroy() override;

private:
    // The package's handler: a video has closed.
    void CompleteMethod(bool completed, const std::string& advertiser);
    void LoadNextScn();
    // Records the answer, then starts the wait for the next scene.
    void answer_consent(bool given);
    // Schedules the next scene and switches the analytics object on.
    void begin_start_up_wait();
    nw::Routine clear_error_after(double real_seconds);

    int rewardType = 0;
    bool showError = false;
    nw::GuiStyle currentStyle;
    bool style_built_ = false;
    nw::RoutineHandle error_routine_;
};

}  // namespace nw::game
