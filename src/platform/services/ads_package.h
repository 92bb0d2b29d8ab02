#pragma once
// AdsPackage: the advertising package, one shared instance per engine (a platform service kept
// across scenes). It keeps the user's consent answer in the settings store, shows interstitials
// (from any advertiser or one named advertiser of its list) and rewarded videos, and calls a
// rewarded video's handler once, at frame step 1, when the video closes.
//
// Without an advertising network it follows its AdsPolicy (ads_policy.h); its times are real
// seconds. A window draws the ad on screen (`on_screen()`) and may close it early
// (`close_on_screen()`); headless, the policy alone closes it.
//
// What a caller sees:
// - `is_*_ready()` says whether a request would show an ad now: false under no-fill, while
//   another ad is on screen, and for an advertiser not in the list.
// - A request returns true when the ad shows; then the handler (if any) is called exactly once
//   when it closes. It returns false when nothing shows; then nothing is ever called. Both write
//   a log line; an unknown advertiser is a warning, the rest information.
// - Requests before `initialize()` initialise the package first (later runs of the game do not
//   call it). The consent answer changes only what the ads may personalise, not whether they show.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_context.h"
#include "platform/services/ads_handler.h"
#include "platform/services/ads_policy.h"
#include "platform/time/frame_clock.h"

namespace nw {

enum class AdsConsent { Unknown = 0, Given = 1, Refused = 2 };
enum class AdKind { Interstitial, RewardedVideo };

struct AdsSettings {
    // The supported advertisers; "any advertiser" is the first of them.
    std::vector<std::string> advertisers = {"house"};
    AdsPolicy policy;
};

// The ad on screen.
struct AdOnScreen {
    AdKind kind = AdKind::Interstitial;
    std::string advertiser;
    double shown_at = 0;   // real time (the frame clock's unscaled time)
    double closes_at = 0;  // real time
    bool completes = true; // a rewarded video closing at closes_at counts as watched
};

class AdsPackage : public FrameService {
public:
    using RewardedVideoHandler = std::function<void(bool completed, std::string advertiser)>;

    // The store key of the consent answer: 0 not recorded, 1 given, 2 refused.
    static constexpr std::string_view consent_key = "ads.consent";

    explicit AdsPackage(EngineContext& engine, AdsSettings settings = {});
    // The engine's package; added to the engine on first use when it has none.
    static AdsPackage& instance(EngineContext& engine);

    AdsSettings& settings() { return settings_; }
    const AdsSettings& settings() const { return settings_; }
    const std::vector<std::string>& supported_advertisers() const { return settings_.advertisers; }

    // Consent: kept in the settings store, so it answers across runs.
    bool has_consent_recorded() const { return consent() != AdsConsent::Unknown; }
    AdsConsent consent() const;
    void record_consent(bool given);

    void initialize();
    bool initialized() const { return initialized_; }

    bool is_interstitial_ready() const;
    bool is_interstitial_ready(std::string_view advertiser) const;
    bool is_rewarded_video_ready() const;

    // Interstitials take no handler: nothing waits for them.
    bool show_interstitial();
    bool show_interstitial(std::string_view advertiser);
    // `owner` is the component asking; its handler is skipped once it is destroyed.
    bool show_rewarded_video(RewardedVideoHandler on_closed, const Object* owner = nullptr);

    const AdOnScreen* on_screen() const { return showing_ ? &showing_->ad : nullptr; }
    // The viewer closes the ad (the overlay's close button): it closes at the next frame step 1;
    // a rewarded video closed before its end counts as not watched.
    void close_on_screen();

    void frame_start(Scene& scene) override;

private:
    struct Showing {
        AdOnScreen ad;
        PackageHandler<bool, std::string> on_closed;
    };

    double now() const { return engine_.clock().unscaled_time(); }
    // Why nothing would show now, or empty when an ad would.
    std::string refusal(std::string_view advertiser) const;
    bool show(AdKind kind, std::string_view advertiser, PackageHandler<bool, std::string> on_closed);
    void close_showing();

    EngineContext& engine_;
    AdsSettings settings_;
    bool initialized_ = false;
    mutable bool bad_consent_reported_ = false;
    std::optional<Showing> showing_;
};

}  // namespace nw
