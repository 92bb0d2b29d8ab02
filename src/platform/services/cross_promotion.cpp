#include "platform/services/cross_promotion.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/services/ads_policy.h"
#include "platform/time/frame_clock.h"

namespace nw {

namespace {

constexpr double time_tolerance = 1e-9;  // see the ads package

}  // namespace

std::optional<CrossPromotionPolicy> CrossPromotionPolicy::parse(std::string_view text, std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<CrossPromotionPolicy> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (text == "no-fill") return CrossPromotionPolicy{PromotionFill::NoFill, 0};
    const size_t colon = text.find(':');
    const std::string_view word = text.substr(0, colon);
    PromotionFill fill;
    if (word == "close")
        fill = PromotionFill::Close;
    else if (word == "click")
        fill = PromotionFill::Click;
    else
        return fail(fmt::format("'{}' is not a cross-promotion policy (no-fill, close:SECONDS, click:SECONDS)", text));
    if (colon == std::string_view::npos)
        return fail(fmt::format("cross-promotion policy '{}' needs its seconds ('{}:2')", text, word));
    auto seconds = parse_policy_seconds(text.substr(colon + 1));
    if (!seconds) return fail(fmt::format("cross-promotion policy '{}': the seconds must be a number, 0 or more", text));
    return CrossPromotionPolicy{fill, *seconds};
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
    if (CrossPromotion* found = engine.service<CrossPromotion>()) return *found;
    return *static_cast<CrossPromotion*>(engine.add_service(std::make_unique<CrossPromotion>(engine)));
}

void CrossPromotion::initialize(InitializedHandler on_done, const Object* owner) {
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
    if (!r.forced && last_shown_at_ && now() + time_tolerance < *last_shown_at_ + settings_.popup_interval) {
        log::infof("Cross-promotion: no pop-up (not due: one per {} s)", settings_.popup_interval);
        return;
    }
    last_shown_at_ = now();
    showing_ = Showing{std::move(r.on_closed), now() + settings_.policy.seconds,
                       settings_.policy.fill == PromotionFill::Click};
    log::infof("Cross-promotion: showing pop-up '{}'{}", settings_.image_name, r.forced ? " (forced)" : "");
}

void CrossPromotion::close_popup_on_screen(bool image_clicked) {
    if (!showing_) return;
    showing_->clicked = image_clicked;
    showing_->closes_at = now();
}

void CrossPromotion::frame_start(Scene&) {
    // Closing first: a pop-up that starts showing below stays on screen until a later frame.
    if (showing_ && now() + time_tolerance >= showing_->closes_at) {
        Showing s = std::move(*showing_);
        showing_.reset();
        log::infof("Cross-promotion: pop-up '{}' closed{}", settings_.image_name, s.clicked ? ", image clicked" : "");
        s.on_closed.call("a cross-promotion handler", s.clicked, settings_.image_name);
    }

    const long long frame = engine_.clock().frame_count();
    std::vector<PendingInit> due;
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
    if (waiting_ && (state_ == State::Initialized || state_ == State::Failed)) {
        Request r = std::move(*waiting_);
        waiting_.reset();
        request(std::move(r));
    }
}

}  // namespace nw
