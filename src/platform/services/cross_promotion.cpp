/*
 * Runs a simulated pop-up from a state machine and a few timestamps that advance in frame_start().
 * Both ways of asking for a pop-up go through request(), which passes the request to decide(),
 * drops it, or parks it in waiting_, depending on state_. Each frame closes an expired pop-up
 * first, then settles initialisation and answers its handlers, and last releases the parked
 * request.
 */
#include "platform/services/cross_promotion.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/services/policy_text.h"
#include "platform/time/frame_clock.h"
#include "platform/time/time_tolerance.h"

namespace nw {

namespace {


}  // namespace

std::optional<CrossPromotionPolicy> CrossPromotionPolicy::parse(std::string_view text, std::string* problem) {
    static const PolicyForm form{"cross-promotion policy", "a", {"close", "click"}, "2"};
    auto choice = parse_policy(text, form, problem);
    if (!choice) return std::nullopt;
    // The order must match the words in `form`, since choice->word indexes both: "click:2" gives
    // word 1, so fills[1] is Click with 2 seconds. The test for a negative word keeps "no-fill"
    // from indexing the array.
    static constexpr PromotionFill fills[] = {PromotionFill::Close, PromotionFill::Click};
    return CrossPromotionPolicy{choice->word < 0 ? PromotionFill::NoFill : fills[choice->word], choice->seconds};
}

std::string CrossPromotionPolicy::text() const {
    switch (fill) {
        case PromotionFill::NoFill: return "no-fill";
        case PromotionFill::Close: return fmt::format("close:{}", seconds);
        case PromotionFill::Click: return fmt::format("click:{}", seconds);
    }
    return "?";
}

CrossPromotion::CrossPromotion(EngineContext& engine, CrossPromotionSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

CrossPromotion& CrossPromotion::instance(EngineContext& engine) {
    return engine.service_or_add<CrossPromotion>(engine);
}

void CrossPromotion::initialize(InitializedHandler on_done, const Object* owner) {
    // Asking again after a failure starts a new attempt; while initialising or initialised, the
    // state stays as it is and the handler is just queued for an answer.
    if (state_ == State::NotInitialized || state_ == State::Failed) state_ = State::Initializing;
    pending_inits_.push_back({PackageHandler<bool, std::string>(std::move(on_done), owner), engine_.clock().frame_count()});
}

void CrossPromotion::show_popup(ClosedHandler on_closed, const Object* owner) {
    request({PackageHandler<bool, std::string>(std::move(on_closed), owner), false});
}

void CrossPromotion::force_popup(ClosedHandler on_closed, const Object* owner) {
    request({PackageHandler<bool, std::string>(std::move(on_closed), owner), true});
}

void CrossPromotion::request(Request r) {
    if (state_ == State::Initialized) {
        decide(std::move(r));
        return;
    }
    if (state_ == State::Failed) {
        log::info("Cross-promotion: no pop-up (initialisation failed)");
        return;
    }
    log::info("Cross-promotion: the pop-up waits for initialisation");
    // Overwrites a request already parked, whose handler is then never called.
    waiting_ = std::move(r);
}

void CrossPromotion::decide(Request r) {
    if (settings_.policy.fill == PromotionFill::NoFill) {
        log::info("Cross-promotion: no pop-up (nothing to promote)");
        return;
    }
    if (showing_) {
        log::info("Cross-promotion: no pop-up (one is on screen)");
        return;
    }
    // The first pop-up has no last_shown_at_ and is due at once. With an interval of 120 and a
    // pop-up shown at 10 s, the next is due from 130 s, less the small tolerance.
    if (!r.forced && last_shown_at_ && now() + time_tolerance::deadline < *last_shown_at_ + settings_.popup_interval) {
        log::infof("Cross-promotion: no pop-up (not due: one per {} s)", settings_.popup_interval);
        return;
    }
    // Forced pop-ups set this too, so they also push back the next unforced one.
    last_shown_at_ = now();
    // The policy is read here, so changing it later does not affect a pop-up already on screen.
    showing_ = Showing{std::move(r.on_closed), now() + settings_.policy.seconds,
                       settings_.policy.fill == PromotionFill::Click};
    log::infof("Cross-promotion: showing pop-up '{}'{}", settings_.image_name, r.forced ? " (forced)" : "");
}

void CrossPromotion::close_popup_on_screen(bool image_clicked) {
    if (!showing_) return;
    // Replaces the outcome the policy had planned; frame_start() then sees the time as reached and
    // does the closing.
    showing_->clicked = image_clicked;
    showing_->closes_at = now();
}

void CrossPromotion::frame_start(Scene&) {
    // Closing first: a pop-up that starts showing below stays on screen until a later frame.
    if (showing_ && now() + time_tolerance::deadline >= showing_->closes_at) {
        // Moved out and cleared before the handler runs, so a handler that asks for another pop-up
        // does not find this one still on screen.
        Showing s = std::move(*showing_);
        showing_.reset();
        log::infof("Cross-promotion: pop-up '{}' closed{}", settings_.image_name, s.clicked ? ", image clicked" : "");
        s.on_closed.call("a cross-promotion handler", s.clicked, settings_.image_name);
    }

    const long long frame = engine_.clock().frame_count();
    std::vector<PendingInit> due;
    // Due entries leave the queue before any handler is called, so a handler may call initialize()
    // without changing a list being walked. One asked in frame 10 is answered once the frame count
    // reaches 11.
    std::erase_if(pending_inits_, [&](PendingInit& p) {
        if (p.asked_in_frame >= frame) return false;
        due.push_back(std::move(p));
        return true;
    });
    if (!due.empty() && state_ == State::Initializing) {
        if (settings_.initialization_error.empty()) {
            state_ = State::Initialized;
            log::info("Cross-promotion: initialised");
        } else {
            state_ = State::Failed;
            log::warningf("Cross-promotion: initialisation failed: {}", settings_.initialization_error);
        }
    }
    for (PendingInit& p : due)
        p.on_done.call("a cross-promotion handler", state_ == State::Initialized,
                       state_ == State::Initialized ? std::string() : settings_.initialization_error);
    // Runs after the state has settled, so request() either decides or drops it and does not park
    // it again.
    if (waiting_ && (state_ == State::Initialized || state_ == State::Failed)) {
        Request r = std::move(*waiting_);
        waiting_.reset();
        request(std::move(r));
    }
}

}  // namespace nw
