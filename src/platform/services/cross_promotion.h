#pragma once
// CrossPromotion: the cross-promotion package, one shared instance per engine. It owns a pop-up
// that advertises other games; the game initialises it, asks it to show the pop-up (the package
// decides whether one is due) or forces it, and hears through a closed handler whether the
// player clicked the image. Handlers run at frame step 1, never inside the request.
//
// Without a network it follows its policy, in real seconds:
//   no-fill    there is nothing to promote: no pop-up shows, even when forced
//   close:N    the pop-up shows and is closed after N seconds, image not clicked
//   click:N    the pop-up shows and its image is clicked after N seconds (which closes it)
// Its own rule: `show_popup` shows at most one pop-up per `popup_interval` real seconds;
// `force_popup` ignores that. A pop-up asked for before initialisation has completed waits for
// it (the latest request only) and is dropped if initialisation fails. A pop-up that does not
// show calls nothing; every outcome writes one log line.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine_context.h"
#include "platform/services/ads_handler.h"
#include "platform/time/frame_clock.h"

namespace nw {

enum class PromotionFill { NoFill, Close, Click };

struct CrossPromotionPolicy {
    PromotionFill fill = PromotionFill::Close;
    double seconds = 2;

    static std::optional<CrossPromotionPolicy> parse(std::string_view text, std::string* problem = nullptr);
    std::string text() const;
};

struct CrossPromotionSettings {
    CrossPromotionPolicy policy;
    std::string image_name = "promo";   // the image the pop-up shows
    double popup_interval = 120;        // real seconds from one shown pop-up to the next due one
    std::string initialization_error;   // not empty: initialisation fails with this text
};

class CrossPromotion : public FrameService {
public:
    using InitializedHandler = std::function<void(bool success, std::string error)>;
    // `image_name` is the shown image's, clicked or not.
    using ClosedHandler = std::function<void(bool image_clicked, std::string image_name)>;

    explicit CrossPromotion(EngineContext& engine, CrossPromotionSettings settings = {});
    // The engine's package; added to the engine on first use when it has none.
    static CrossPromotion& instance(EngineContext& engine);

    CrossPromotionSettings& settings() { return settings_; }

    // The handler is called once, at the next frame. `owner` is the component asking; its
    // handlers are skipped once it is destroyed.
    void initialize(InitializedHandler on_done, const Object* owner = nullptr);
    bool initialized() const { return state_ == State::Initialized; }

    void show_popup(ClosedHandler on_closed, const Object* owner = nullptr);
    void force_popup(ClosedHandler on_closed, const Object* owner = nullptr);
    bool popup_on_screen() const { return showing_.has_value(); }
    // The viewer closes the pop-up on screen (the window's close button, or a click on its
    // image): it closes at the next frame step 1, before the policy would close it.
    void close_popup_on_screen(bool image_clicked);

    void frame_start(Scene& scene) override;

private:
    enum class State { NotInitialized, Initializing, Initialized, Failed };
    struct Request {
        PackageHandler<bool, std::string> on_closed;
        bool forced = false;
    };
    struct Showing {
        PackageHandler<bool, std::string> on_closed;
        double closes_at = 0;
        bool clicked = false;
    };
    struct PendingInit {
        PackageHandler<bool, std::string> on_done;
        long long asked_in_frame = 0;
    };

    double now() const { return engine_.clock().unscaled_time(); }
    void request(Request r);
    void decide(Request r);

    EngineContext& engine_;
    CrossPromotionSettings settings_;
    State state_ = State::NotInitialized;
    std::vector<PendingInit> pending_inits_;
    std::optional<Request> waiting_;  // asked for before initialisation completed
    std::optional<Showing> showing_;
    std::optional<double> last_shown_at_;
};

}  // namespace nw
