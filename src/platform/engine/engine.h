#pragma once
// Engine: the frame loop and the services every component reaches (through its scene). The
// frame, on one thread:
//   1. timeline actions of this frame; input sampled
//   2. on_start for components enabled since the last frame
//   3. fixed steps (0.02 s of scaled time each): on_physics_step, physics, trigger events
//   4. on_frame
//   5. routines whose wait is over; due delayed calls
//   6. frame services (animation, navigation), GUI pass, drawing
//   7. routines waiting for the end of the frame
//   8. teardown of what was destroyed, then a pending scene change
// Time scale, audio volume and pause, and the quality level survive scene changes.

#include <filesystem>

#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/asset_library.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/routines/delayed_calls.h"
#include "platform/routines/routine_scheduler.h"
#include "platform/scenes/background_load.h"
#include "platform/scenes/build_list.h"
#include "platform/store/settings_store.h"
#include "platform/time/frame_clock.h"

namespace nw {

class Timeline;
struct TimelineEvent;

// A platform service with its own place in the frame (physics, navigation, animation, ...).
class FrameService {
public:
    virtual ~FrameService() = default;
    // Frame step 1, after input is sampled: dispatch of UI clicks and package handlers.
    virtual void frame_start(Scene&) {}
    // A new scene has been created (its objects exist and have run on_create/on_enable).
    virtual void scene_started(Scene&) {}
    // Frame step 3, once per fixed step, after the components' on_physics_step.
    virtual void physics_step(Scene&, float) {}
    // Frame step 6, before the GUI pass.
    virtual void late_frame(Scene&) {}
    // Frame step 6, after the GUI pass: the picture of the frame.
    virtual void draw(Scene&) {}
    // A snapshot of the scene is written: the service adds what it keeps under its own keys.
    virtual void add_to_snapshot(nlohmann::json&) {}
};

struct EngineConfig {
    // The log this engine writes to, its lines stamped with this engine's clock; nullptr: a log
    // of its own (plain, to the terminal). A given log must outlive the engine.
    Log* log = nullptr;
    std::string store_path = ":memory:";
    std::filesystem::path content_dir;  // holds build.json, scenes/, prefabs/
    double fps = 60;                    // the virtual clock's frame rate
    unsigned long long seed = 0;
    // Headless runs on the virtual clock: the end of every frame waits until the background
    // loads asked for so far have read their files, so a loading screen sees the same progress
    // in the same frames on every machine. The window leaves it off and never stalls a frame.
    bool wait_for_background_reads = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Where this engine's lines go; the free log functions reach it while the engine is the
    // newest alive, and during its frames.
    Log& log() { return *log_; }

    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    Input& input() { return input_; }
    SettingsStore& store() { return *store_; }
    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayed_calls() { return delayed_calls_; }
    const BuildList& build_list() const { return build_list_; }
    // Assets from content/assets, shared by every scene of the run.
    AssetLibrary& assets() { return assets_; }
    const EngineConfig& config() const { return config_; }
    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }
    const std::string& active_scene_name() const { return scene_->name(); }

    // Services run in the order added. The engine owns those added as unique_ptr.
    void add_service(FrameService* service);
    FrameService* add_service(std::unique_ptr<FrameService> service);
    void remove_service(FrameService* service);
    const std::vector<FrameService*>& services() const { return services_; }
    // The first service of type S, or nullptr.
    template <class S>
    S* service() const {
        for (FrameService* s : services_)
            if (auto* found = dynamic_cast<S*>(s)) return found;
        return nullptr;
    }

    // Scene changes take effect at the end of the frame; the last request of a frame wins.
    // A name that is not in the build list is refused with an error line.
    bool load_scene(std::string_view name);
    bool load_scene(int build_index);
    // Replaces the scene at once with an empty one of that name (tests, tools).
    Scene& reset_scene(std::string name);
    // Builds the scene from its file now, at once, replacing the current one (start-up).
    bool start_scene(std::string_view name);
    std::optional<std::string> pending_scene() const { return pending_scene_; }
    // Reads the scene's files on a worker thread; the caller polls the operation. When its
    // files are read and activation is allowed, the scene replaces the current one at the end
    // of a frame. nullptr (after an error line) for a name not in the build list.
    std::shared_ptr<SceneLoadOperation> load_scene_async(std::string_view name);

    // One frame that took `real_dt` seconds of real time.
    void run_frame(double real_dt);
    // Frames at the virtual frame rate.
    void run_frames(int count);
    void run_seconds(double seconds);
    double frame_interval() const { return 1.0 / config_.fps; }

    void set_timeline(Timeline* timeline) { timeline_ = timeline; }

    // Destroys the target once `delay` seconds of scaled time have passed (at a frame's end).
    void destroy_later(Handle target, double delay);

    // Freeze: time scale 0, audio volume 0, audio paused. Thaw: 1, 1, not paused.
    void freeze();
    void thaw();
    float audio_volume() const { return audio_volume_; }
    void set_audio_volume(float volume);
    bool audio_paused() const { return audio_paused_; }
    void set_audio_paused(bool paused) { audio_paused_ = paused; }
    int quality_level() const { return quality_level_; }
    void set_quality_level(int level) { quality_level_ = level; }
    // The screen (the window's drawable size; headless, what the run set).
    int screen_width() const { return screen_width_; }
    int screen_height() const { return screen_height_; }
    void set_screen_size(int width, int height);

private:
    // Frame step 1: the timeline's input and actions of this frame, then the input sample.
    void sample_input();
    void change_scene();
    bool build_scene(Scene& scene);
    void activate_background_load();
    // Calls `fn` for every service; a service added meanwhile is called too, none is skipped.
    template <class F>
    void each_service(F&& fn) {
        for (size_t i = 0; i < services_.size(); ++i) fn(*services_[i]);
    }
    void run_due_destroys();

    // First, so every other member can still write lines while it is made and torn down.
    Log own_log_;
    Log* log_;
    struct ForgetClock {
        Log* log;
        ~ForgetClock() { log->set_clock(nullptr); }
    } forget_clock_;
    Log::Use use_log_;
    EngineConfig config_;
    FrameClock clock_;
    Input input_;
    std::unique_ptr<SettingsStore> store_;
    RoutineScheduler routines_;
    DelayedCalls delayed_calls_;
    BuildList build_list_;
    AssetLibrary assets_;
    std::unique_ptr<Scene> scene_;
    std::vector<FrameService*> services_;
    std::vector<std::unique_ptr<FrameService>> owned_services_;
    std::optional<std::string> pending_scene_;
    BackgroundLoader background_;  // its worker touches only files and its own operations
    Timeline* timeline_ = nullptr;
    struct TimedDestroy {
        Handle target;
        double due;
    };
    std::vector<TimedDestroy> timed_destroys_;
    float audio_volume_ = 1;
    bool audio_paused_ = false;
    int quality_level_ = 0;
    int screen_width_ = 1280;
    int screen_height_ = 720;
};

}  // namespace nw
