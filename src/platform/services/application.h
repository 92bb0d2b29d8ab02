#pragma once
// Application: what the game asks of the application around it, one per engine: opening an
// address in the system's browser, quitting, and loading a data asset by name from the
// application's resources.
//
// Addresses: http and https only; anything else is refused with one error line. The system's
// opener (`xdg-open` unless the settings name another program) is started with fork and execvp,
// with the address as its one argument and no shell in between, so no character of an address
// has a meaning to anything but the browser. The game does not wait for it. Headless (the
// default, for tests and `sim`) the address is only recorded and logged.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/core/engine_context.h"
#include "platform/core/registry.h"  // json

namespace nw {

struct ApplicationSettings {
    bool headless = true;
    std::string opener = "xdg-open";     // a program name (searched in PATH) or a path
    std::filesystem::path resources_dir;  // default: <content>/resources
    // When set (the window sets the system's own opener, SDL_OpenURL), a checked address is
    // handed to it instead of starting `opener`; it returns whether the address was taken.
    std::function<bool(const std::string& address)> open_url;
};

class Application : public FrameService {
public:
    explicit Application(EngineContext& engine, ApplicationSettings settings = {});
    ~Application() override;
    // The engine's application; added to the engine on first use when it has none.
    static Application& instance(EngineContext& engine);

    ApplicationSettings& settings() { return settings_; }

    // True when the address was handed to the opener (headless: recorded).
    bool open_address(std::string_view address);
    // Every address handed on, in order.
    const std::vector<std::string>& opened_addresses() const { return opened_; }
    // Blocks until every opener started so far has ended (tests; the end of a run).
    void wait_for_openers();

    // Asks the main loop to end the application after this frame.
    void quit();
    bool quit_requested() const { return quit_requested_; }

    // The JSON of <resources>/<name>.json. `name` is a plain name (letters, digits, '_', '-');
    // anything else, a missing file or a file that is not JSON is one error line and nullopt.
    std::optional<json> load_data_asset(std::string_view name) const;

    // Collects openers that have ended (frame step 1), so none lingers as a zombie process.
    void frame_start(Scene& scene) override;

private:
    bool start_opener(const std::string& address);
    void reap(bool wait);

    ApplicationSettings settings_;
    std::vector<std::string> opened_;
    struct Opener {
        pid_t pid;
        std::string address;
    };
    std::vector<Opener> running_;
    bool quit_requested_ = false;
};

}  // namespace nw
