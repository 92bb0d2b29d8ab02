#pragma once
// OnlineServices: the platform's online services and their analytics service, one per engine.
// The game initialises the services, then asks the analytics service which data-collection
// consents the player must give. Each answer comes through a handler at frame step 1 of the
// next frame (never inside the request), in the order asked.
//
// Headless there is no network: initialisation succeeds unless the settings say it fails, and
// the required consents are the settings' list. Asking for the consents before the services
// are initialised answers an empty list, with one warning.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine_context.h"
#include "platform/services/ads_handler.h"

namespace nw {

enum class OnlineServicesState { NotInitialized, Initializing, Initialized, Failed };

struct OnlineServicesSettings {
    std::vector<std::string> required_consents;  // what the analytics service asks for
    std::string initialization_error;            // not empty: initialisation fails with this text
};

class OnlineServices : public FrameService {
public:
    using InitializedHandler = std::function<void(bool success)>;
    using ConsentsHandler = std::function<void(std::vector<std::string> required_consents)>;

    explicit OnlineServices(EngineContext& engine, OnlineServicesSettings settings = {});
    // The engine's services; added to the engine on first use when it has none.
    static OnlineServices& instance(EngineContext& engine);

    OnlineServicesSettings& settings() { return settings_; }
    OnlineServicesState state() const { return state_; }

    // `owner` is the component asking; its handler is skipped once it is destroyed. Asking
    // again after the services are up answers again, with the same result.
    void initialize(InitializedHandler on_done, const Object* owner = nullptr);
    void request_required_consents(ConsentsHandler on_answer, const Object* owner = nullptr);

    void frame_start(Scene& scene) override;

private:
    struct Pending {
        long long asked_in_frame = 0;
        bool initialization = false;  // else a consents request
        PackageHandler<bool> on_initialized;
        PackageHandler<std::vector<std::string>> on_consents;
    };

    void finish_initialization();

    EngineContext& engine_;
    OnlineServicesSettings settings_;
    OnlineServicesState state_ = OnlineServicesState::NotInitialized;
    std::vector<Pending> pending_;
};

}  // namespace nw
