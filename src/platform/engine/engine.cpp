/*
 * Owns the scene with the clock, services and delayed work around it, and drives them through
 * run_frame in a fixed order of eight steps. Scene changes asked for with load_scene or
 * load_scene_async are held until the last step, where reset_scene swaps the scene; start_scene
 * swaps at once. Work that runs hooks first makes this engine the current one through
 * EngineState::Use, as other engines may exist beside it.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/callback_guard.h"
#include "platform/core/log.h"
#include "platform/engine/register_types.h"
#include "platform/scenes/scene_loader.h"
#include "platform/time/time_tolerance.h"
#include "platform/timeline/timeline_actions.h"

namespace nw {

Engine::Engine(EngineConfig config)
    : log_(config.log ? config.log : &own_log_),
      forget_clock_{log_},
      use_log_(*log_),
      state_(config.seed),
      config_(std::move(config)),
      store_(std::make_unique<SettingsStore>(config_.store_path)),
      routines_(clock_),
      delayed_calls_(clock_),
      assets_(config_.content_dir.empty() ? std::filesystem::path{} : config_.content_dir / "assets") {
    log_->set_clock([this] { return LogStamp{clock_.frame_count(), clock_.unscaled_time(), clock_.time()}; });
    // Written as !(fps > 0) so that NaN fails too; NaN, zero, negative and infinite rates become
    // 60.
    if (!(config_.fps > 0) || !std::isfinite(config_.fps)) config_.fps = 60;
    // Objects made from here on, outside any other engine's work, belong to this engine.
    state_.make_current();
    if (!config_.content_dir.empty()) build_list_.load(config_.content_dir);
    scene_ = std::make_unique<Scene>(*this, "Untitled");
    install_platform_services(*this);
}

Engine::~Engine() {
    EngineState::Use use(state_);
    // The scene goes first: its components' teardown hooks still reach the services.
    if (scene_) {
        scene_->close(false);
        scene_.reset();
    }
    // Services go after the scene and the commit comes last, so settings written during either
    // teardown are still included.
    owned_services_.clear();
    store_->commit();
}

void Engine::add_service(FrameService* service) { services_.push_back(service); }

FrameService* Engine::add_service(std::unique_ptr<FrameService> service) {
    FrameService* raw = service.get();
    owned_services_.push_back(std::move(service));
    services_.push_back(raw);
    return raw;
}

void Engine::remove_service(FrameService* service) {
    // Out of the call list first, then destroyed if the engine owns it; for a service added by
    // plain pointer the second erase finds nothing.
    std::erase(services_, service);
    std::erase_if(owned_services_, [&](auto& owned) { return owned.get() == service; });
}

// [SECTION] scene changes

bool Engine::load_scene(std::string_view name) {
    if (!build_list_.is_listed(name)) {
        log::errorf("Scene '{}' is not in the build list; the current scene stays", name);
        return false;
    }
    // Just noted here; change_scene acts on it at the end of the frame, and a later request in the
    // same frame replaces it.
    pending_scene_ = std::string(name);
    log::infof("Scene '{}' requested", name);
    return true;
}

bool Engine::load_scene(int build_index) {
    const std::string* name = build_list_.name_at(build_index);
    if (!name) {
        log::errorf("There is no scene at build position {}; the current scene stays", build_index);
        return false;
    }
    pending_scene_ = *name;
    log::infof("Scene '{}' requested (build position {})", *name, build_index);
    return true;
}

Scene& Engine::reset_scene(std::string name) {
    EngineState::Use use(state_);
    // Survivors are taken out before the assignment below destroys the old scene, and then join
    // the new one. References to the old scene are invalid from there on.
    auto survivors = scene_->close(true);
    scene_ = std::make_unique<Scene>(*this, std::move(name));
    for (auto& s : survivors) scene_->adopt(std::move(s));
    return *scene_;
}

bool Engine::build_scene(Scene& scene) {
    auto file = build_list_.file_of(scene.name());
    if (!file) {
        log::errorf("Scene '{}' is not in the build list", scene.name());
        return false;
    }
    // A result above zero still counts as built; a negative one is failure. Services hear
    // scene_started in both cases.
    int problems = load_scene_file(scene, *file, build_list_.prefab_dir());
    each_service([&](FrameService& s) { s.scene_started(scene); });
    return problems >= 0;
}

// Replaces the scene inside the call, so it must not be called from a hook of the running scene.
// An unlisted name is refused before anything is torn down.
bool Engine::start_scene(std::string_view name) {
    EngineState::Use use(state_);
    if (!build_list_.is_listed(name)) {
        log::errorf("Scene '{}' is not in the build list", name);
        return false;
    }
    Scene& scene = reset_scene(std::string(name));
    return build_scene(scene);
}

std::shared_ptr<SceneLoadOperation> Engine::load_scene_async(std::string_view name) {
    auto file = build_list_.file_of(name);
    if (!file) {
        log::errorf("Scene '{}' is not in the build list; the current scene stays", name);
        return nullptr;
    }
    log::infof("Scene '{}' requested, loading in the background", name);
    return background_.start(std::string(name), *file, build_list_.prefab_dir());
}

void Engine::activate_background_load() {
    auto op = background_.ready_to_activate();
    if (!op) return;
    SceneSource source = background_.take_source(*op);
    Scene& scene = reset_scene(op->scene_name());
    load_scene_source(scene, source, build_list_.prefab_dir());
    each_service([&](FrameService& s) { s.scene_started(scene); });
    log::infof("Scene '{}' activated", scene.name());
    background_.finish(op);
}

void Engine::change_scene() {
    std::string name = std::move(*pending_scene_);
    // A moved-from optional still counts as set, so without the reset the change would run again
    // next frame. Clearing it before reset_scene keeps a request made during the teardown.
    pending_scene_.reset();
    Scene& scene = reset_scene(name);
    if (build_scene(scene)) log::infof("Scene '{}' activated", name);
    // A request made while the old scene was torn down applies at the end of the next frame.
}

// [SECTION] work spread over time

RoutineHandle Engine::start_routine(Component& owner, Routine routine) { return routines_.start(owner, std::move(routine)); }
void Engine::stop_routine(RoutineHandle handle) { routines_.stop(handle); }
void Engine::stop_routines(const Component& owner) { routines_.stop_all(owner); }
void Engine::invoke(Component& owner, std::string_view op_name, double seconds) {
    delayed_calls_.add(owner, op_name, seconds);
}
bool Engine::is_invoking(const Component& owner, std::string_view op_name) const {
    return delayed_calls_.is_pending(owner, op_name);
}
void Engine::cancel_invoke(Component& owner, std::string_view op_name) { delayed_calls_.cancel(owner, op_name); }
void Engine::cancel_invokes(Component& owner) { delayed_calls_.cancel_all(owner); }

void Engine::destroy_later(Handle target, double delay) {
    // A negative or NaN delay becomes 0, which makes the target due at the next run_due_destroys.
    timed_destroys_.push_back({target, clock_.time() + std::max(0.0, delay)});
}

void Engine::run_due_destroys() {
    if (timed_destroys_.empty()) return;
    const double now = clock_.time();
    // Walks by index and copies the entry, because it is erased before destroy is called and the
    // list may grow meanwhile. An entry whose target is already gone is dropped without waiting
    // for its time. The tolerance lets an entry run when rounding left the clock just short of it.
    for (size_t i = 0; i < timed_destroys_.size();) {
        TimedDestroy d = timed_destroys_[i];
        Object* target = HandleTable::get(d.target);
        if (target && d.due > now + time_tolerance::wait) {
            ++i;
            continue;
        }
        timed_destroys_.erase(timed_destroys_.begin() + static_cast<long>(i));
        if (!target) continue;
        if (auto* o = dynamic_cast<SceneObject*>(target))
            o->scene().destroy(*o);
        else if (auto* c = dynamic_cast<Component*>(target))
            c->scene().destroy(*c);
    }
}

// [SECTION] the frame

void Engine::sample_input() {
    if (timeline_)
        play_timeline_frame(*timeline_, *this);
    else
        input_.begin_frame(clock_.unscaled_delta_time());
}

void Engine::run_frame(double real_dt) {
    // Lines and objects of this frame are this engine's, whichever engine was made last.
    Log::Use use_log(*log_);
    EngineState::Use use(state_);
    clock_.begin_frame(real_dt);
    // End-of-frame waits asked from here to step 7 resume in this frame.
    routines_.set_past_end_of_frame(false);

    // 1. timeline actions, input, dispatched handlers
    sample_input();
    each_service([&](FrameService& s) { s.frame_start(*scene_); });

    // 2. start hooks
    scene_->run_start_step();

    // 3. fixed steps
    while (clock_.take_fixed_step()) {
        clock_.set_in_fixed_step(true);
        scene_->run_physics_step_hooks();
        each_service([&](FrameService& s) { s.physics_step(*scene_, static_cast<float>(FrameClock::fixed_step)); });
        clock_.set_in_fixed_step(false);
    }

    // 4. per-frame hooks
    scene_->run_frame_step();

    // 5. routines and delayed calls
    routines_.resume_due();
    delayed_calls_.run_due();

    // 6. frame services, GUI pass, drawing
    each_service([&](FrameService& s) { s.late_frame(*scene_); });
    scene_->run_gui_pass();
    each_service([&](FrameService& s) { s.draw(*scene_); });

    // 7. end of frame
    routines_.resume_end_of_frame();
    // Waits asked for during teardown or a scene change belong to the next frame, since this
    // frame's have been resumed.
    routines_.set_past_end_of_frame(true);

    // 8. teardown, then a pending scene change
    run_due_destroys();
    scene_->run_teardown();
    store_->commit();
    if (background_.busy()) {
        // Blocks until the read is done, so the frame of activation does not depend on disk speed.
        if (config_.wait_for_background_reads) background_.wait_until_read();
        activate_background_load();
    }
    // Comes after the background activation: if both are ready in one frame, the scene asked for
    // with load_scene is the one that remains.
    if (pending_scene_) change_scene();
}

void Engine::run_frames(int count) {
    for (int i = 0; i < count; ++i) run_frame(frame_interval());
}

void Engine::run_seconds(double seconds) {
    // 0.51 s at 60 fps is 30.6 frames and runs 31. The tolerance comes off first so that a product
    // which rounding left just above 30 does not cost an extra frame. Zero or negative seconds run
    // none.
    run_frames(static_cast<int>(std::ceil(seconds * config_.fps - time_tolerance::frame_count)));
}

// [SECTION] freeze and thaw

void Engine::freeze() {
    clock_.set_time_scale(0);
    audio_volume_ = 0;
    audio_paused_ = true;
}

void Engine::thaw() {
    // Sets scale and volume to 1, not to what they were before freeze, which keeps no copy of
    // them.
    clock_.set_time_scale(1);
    audio_volume_ = 1;
    audio_paused_ = false;
}

void Engine::set_screen_size(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::errorf("Screen size {} x {} is not usable; kept {} x {}", width, height, screen_width_, screen_height_);
        return;
    }
    screen_width_ = width;
    screen_height_ = height;
}

void Engine::set_audio_volume(float volume) { audio_volume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f); }

}  // namespace nw
