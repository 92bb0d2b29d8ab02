/*
 * Answers initialisation and consent requests from one shared queue, which is what keeps the
 * answers in the order asked. Requests only record themselves with the current frame number;
 * frame_start() does the rest, moving the state on and calling the handlers. The state is
 * therefore read when a request is answered, not when it is made.
 */
#include "platform/services/online_services.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/time/frame_clock.h"

namespace nw {

OnlineServices::OnlineServices(EngineContext& engine, OnlineServicesSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

OnlineServices& OnlineServices::instance(EngineContext& engine) {
    return engine.service_or_add<OnlineServices>(engine);
}

void OnlineServices::initialize(InitializedHandler on_done, const Object* owner) {
    // A failed start can be tried again; in the other states the call only queues another handler.
    if (state_ == OnlineServicesState::NotInitialized || state_ == OnlineServicesState::Failed) {
        state_ = OnlineServicesState::Initializing;
        log::info("Online services: initialising");
    }
    Pending p;
    p.asked_in_frame = engine_.clock().frame_count();
    p.initialization = true;
    p.on_initialized = PackageHandler<bool>(std::move(on_done), owner);
    pending_.push_back(std::move(p));
}

// May be called in the same frame as initialize(), if after it: the earlier entry settles the
// state first, so this one already sees the services initialised.
void OnlineServices::request_required_consents(ConsentsHandler on_answer, const Object* owner) {
    Pending p;
    p.asked_in_frame = engine_.clock().frame_count();
    p.on_consents = PackageHandler<std::vector<std::string>>(std::move(on_answer), owner);
    pending_.push_back(std::move(p));
}

void OnlineServices::finish_initialization() {
    if (settings_.initialization_error.empty()) {
        state_ = OnlineServicesState::Initialized;
        log::info("Online services: initialised");
    } else {
        state_ = OnlineServicesState::Failed;
        log::warningf("Online services: initialisation failed: {}", settings_.initialization_error);
    }
}

void OnlineServices::frame_start(Scene&) {
    // Only what was asked in an earlier frame: handlers that ask again are answered next frame.
    const long long frame = engine_.clock().frame_count();
    std::vector<Pending> due;
    // Due entries are moved to a separate list, so handlers can add to pending_ while the loop
    // below runs.
    std::erase_if(pending_, [&](Pending& p) {
        if (p.asked_in_frame >= frame) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (Pending& p : due) {
        if (p.initialization) {
            // The first due initialisation settles the result; others due in the same frame find
            // the state already settled and report the same outcome without a second log line.
            if (state_ == OnlineServicesState::Initializing) finish_initialization();
            p.on_initialized.call("an online-services handler", state_ == OnlineServicesState::Initialized);
            continue;
        }
        std::vector<std::string> consents;
        if (state_ == OnlineServicesState::Initialized) {
            consents = settings_.required_consents;
            log::infof("Analytics: required consents: {}",
                       consents.empty() ? std::string("none") : fmt::format("{}", fmt::join(consents, ", ")));
        } else {
            log::warning("Analytics: asked for the required consents before the online services were initialised; "
                         "answering none");
        }
        // Called even when the services are not initialised, so the asker gets an answer either
        // way.
        p.on_consents.call("an analytics handler", std::move(consents));
    }
}

}  // namespace nw
