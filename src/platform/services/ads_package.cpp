/*
 * Keeps at most one ad on screen: showing_ is empty when there is none and otherwise holds the ad
 * with its handler. The request methods end in show, which asks refusal and then fixes the closing
 * time; frame_start compares that time with the engine's unscaled clock and lets close_showing log
 * the end and call the handler. close_on_screen only brings the closing time forward, so no
 * handler runs inside it. Consent is read from the settings store at each question and plays no
 * part in whether an ad shows.
 */
#include "platform/services/ads_package.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "platform/time/time_tolerance.h"

namespace nw {

namespace {

const char* kind_name(AdKind kind) { return kind == AdKind::Interstitial ? "interstitial" : "rewarded video"; }

}  // namespace

AdsPackage::AdsPackage(EngineContext& engine, AdsSettings settings) : engine_(engine), settings_(std::move(settings)) {}

AdsPackage& AdsPackage::instance(EngineContext& engine) {
    return engine.service_or_add<AdsPackage>(engine);
}

// [SECTION] consent and initialisation

AdsConsent AdsPackage::consent() const {
    // The default of 0 makes a missing key read as Unknown.
    const int stored = engine_.store().get_int(consent_key, 0);
    // The range is checked before the cast, so a stored 7 goes to the error below instead of
    // becoming an enumerator that does not exist.
    if (stored >= 0 && stored <= 2) return static_cast<AdsConsent>(stored);
    // The error is logged once, not at every question; record_consent clears the flag again.
    if (!bad_consent_reported_) {
        bad_consent_reported_ = true;
        log::errorf("Ads: the settings store holds {} under '{}', which is no consent answer (0, 1 or 2); "
                    "read as not recorded",
                    stored, consent_key);
    }
    return AdsConsent::Unknown;
}

void AdsPackage::record_consent(bool given) {
    engine_.store().set_int(consent_key, static_cast<int>(given ? AdsConsent::Given : AdsConsent::Refused));
    bad_consent_reported_ = false;
    log::infof("Ads: consent {}, recorded", given ? "given" : "refused");
}

void AdsPackage::initialize() {
    if (initialized_) return;
    initialized_ = true;
    const AdsConsent c = consent();
    log::infof("Ads: initialised (consent {}; policy {})",
               c == AdsConsent::Given ? "given" : c == AdsConsent::Refused ? "refused" : "not recorded",
               settings_.policy.text());
}

// [SECTION] requests

std::string AdsPackage::refusal(std::string_view advertiser) const {
    // The first reason that applies wins: under no-fill the answer is "no fill" even while an ad
    // is on screen. An empty advertiser is how callers pass on an empty list.
    if (settings_.policy.fill == AdsFill::NoFill) return "no fill";
    if (showing_) return fmt::format("a {} is on screen", kind_name(showing_->ad.kind));
    if (advertiser.empty()) return "no advertisers are set";
    return {};
}

bool AdsPackage::is_interstitial_ready() const {
    return refusal(settings_.advertisers.empty() ? std::string_view{} : settings_.advertisers.front()).empty();
}

bool AdsPackage::is_interstitial_ready(std::string_view advertiser) const {
    const auto& list = settings_.advertisers;
    return std::find(list.begin(), list.end(), advertiser) != list.end() && refusal(advertiser).empty();
}

bool AdsPackage::is_rewarded_video_ready() const { return is_interstitial_ready(); }

bool AdsPackage::show_interstitial() {
    return show(AdKind::Interstitial, settings_.advertisers.empty() ? std::string_view{} : settings_.advertisers.front(), {});
}

bool AdsPackage::show_interstitial(std::string_view advertiser) {
    const auto& list = settings_.advertisers;
    if (std::find(list.begin(), list.end(), advertiser) == list.end()) {
        log::warningf("Ads: '{}' is not a supported advertiser ({}); no interstitial shown", advertiser,
                      list.empty() ? std::string("none") : fmt::format("{}", fmt::join(list, ", ")));
        return false;
    }
    return show(AdKind::Interstitial, advertiser, {});
}

bool AdsPackage::show_rewarded_video(RewardedVideoHandler on_closed, const Object* owner) {
    return show(AdKind::RewardedVideo, settings_.advertisers.empty() ? std::string_view{} : settings_.advertisers.front(),
                PackageHandler<bool, std::string>(std::move(on_closed), owner));
}

bool AdsPackage::show(AdKind kind, std::string_view advertiser, PackageHandler<bool, std::string> on_closed) {
    log::infof("Ads: {} requested{}", kind_name(kind), advertiser.empty() ? "" : fmt::format(" from {}", advertiser));
    // The flag is set here without calling initialize, so a later initialize returns at once and
    // does not log the consent and policy.
    if (!initialized_) {
        initialized_ = true;
        log::info("Ads: initialised by the first request");
    }
    if (std::string why = refusal(advertiser); !why.empty()) {
        log::infof("Ads: no {} to show ({})", kind_name(kind), why);
        return false;
    }
    const AdsPolicy& p = settings_.policy;
    Showing s;
    s.ad.kind = kind;
    s.ad.advertiser = std::string(advertiser);
    s.ad.shown_at = now();
    // With the clock at 10 and a policy of 3 seconds, closes_at is 13. Time and outcome are copied
    // from the policy now, so changing the settings while the ad is up does not affect it.
    s.ad.closes_at = now() + p.seconds;
    s.ad.completes = p.fill == AdsFill::Complete;
    s.on_closed = std::move(on_closed);
    showing_ = std::move(s);
    log::infof("Ads: showing {} from {} (policy {})", kind_name(kind), advertiser, p.text());
    return true;
}

// [SECTION] closing

void AdsPackage::close_on_screen() {
    if (!showing_) return;
    AdOnScreen& ad = showing_->ad;
    // This is the exact opposite of the test in frame_start, so an ad that is already due keeps
    // its outcome. One due at 13 and closed at 11 gets closes_at 11 and counts as not completed.
    if (now() + time_tolerance::deadline < ad.closes_at) {
        ad.completes = false;
        ad.closes_at = now();
    }
}

void AdsPackage::frame_start(Scene&) {
    // The tolerance lets the ad close in a frame whose time falls just short of closes_at.
    if (showing_ && now() + time_tolerance::deadline >= showing_->ad.closes_at) close_showing();
}

void AdsPackage::close_showing() {
    // Off the screen before the handler runs, so the handler may ask for the next ad.
    Showing s = std::move(*showing_);
    // Moving the value out leaves the optional engaged; without this reset, refusal would go on
    // reporting an ad on screen.
    showing_.reset();
    const bool completed = s.ad.completes;
    if (s.ad.kind == AdKind::Interstitial) {
        log::infof("Ads: interstitial from {} closed", s.ad.advertiser);
        return;
    }
    log::infof("Ads: rewarded video from {} closed, {}", s.ad.advertiser,
               completed ? "watched to the end" : "closed before the end");
    // A request without a handler passes silently. Once there is a function, call returns false
    // only when the owner has gone, which is what the log line says.
    if (s.on_closed && !s.on_closed.call("an ads handler", completed, s.ad.advertiser))
        log::info("Ads: the rewarded video's handler belongs to a destroyed component; not called");
}

}  // namespace nw
