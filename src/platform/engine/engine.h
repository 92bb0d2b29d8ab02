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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/asset_library.h"
#include "platform/core/engine_context.h"
#include "platform/core/engine_state.h"
#include "platform/core/frame_service.h"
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

class Engine final : public EngineContext {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();

    // Where this engine's lines go; the free log functions reach it while the engine is the
    // newest alive, and during its frames.
    Log& log() { return *log_; }

    FrameClock& clock() override { return clock_; }
    const FrameClock& clock() const override { return clock_; }
    Input& input() override { return input_; }
    SettingsStore& store() override { return *store_; }
    RoutineScheduler& routines() override { return routines_; }
    DelayedCalls& delayed_calls() override { return delayed_calls_; }
    const BuildList& build_list() const override { return build_list_; }
    AssetLibrary& assets() override { return assets_; }
    const EngineConfig& config() const override { return config_; }
    Scene& scene() override { return *scene_; }
    const Scene& scene() const override { return *scene_; }
    const std::string& active_scene_name() const override { return scene_->name(); }
    EngineState& state() override { return state_; }

    RoutineHandle start_routine(Component& owner, Routine routine) override;
    void stop_routine(RoutineHandle handle) override;
    void stop_routines(const Component& owner) override;
    void invoke(Component& owner, std::string_view op_name, double seconds) override;
    bool is_invoking(const Component& owner, std::string_view op_name) const override;
    void cancel_invoke(Component& owner, std::string_view op_name) override;
    void cancel_invokes(Component& owner) override;
    void destroy_later(Handle target, double delay) override;

    void add_service(FrameService* service) override;
    FrameService* add_service(std::unique_ptr<FrameService> service) override;
    void remove_service(FrameService* service) override;
    std::span<FrameService* const> services() const override { return services_; }

    bool load_scene(std::string_view name) override;
    bool load_scene(int build_index) override;
    std::optional<std::string> pending_scene() const override { return pending_scene_; }
    std::shared_ptr<SceneLoadOperation> load_scene_async(std::string_view name) override;
    // Replaces the scene at once with an empty one of that name (tests, tools).
    Scene& reset_scene(std::string name);
    // Builds the scene from its file now, at once, replacing the current one (start-up).
    bool start_scene(std::string_view name);

    // One frame that took `real_dt` seconds of real time.
    void run_frame(double real_dt);
    // Frames at the virtual frame rate.
    void run_frames(int count);
    void run_seconds(double seconds);
    double frame_interval() const { return 1.0 / config_.fps; }

    void set_timeline(Timeline* timeline) { timeline_ = timeline; }

    void freeze() override;
    void thaw() override;
    float audio_volume() const override { return audio_volume_; }
    void set_audio_volume(float volume) override;
    bool audio_paused() const override { return audio_paused_; }
    void set_audio_paused(bool paused) override { audio_paused_ = paused; }
    int quality_level() const override { return quality_level_; }
    void set_quality_level(int level) override { quality_level_ = level; }
    int screen_width() const override { return screen_width_; }
    int screen_height() const override { return screen_height_; }
    void set_screen_size(int width, int height) override;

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
    // Next, so it outlives everything else the engine owns: their handles are in its table.
    EngineState state_;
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
