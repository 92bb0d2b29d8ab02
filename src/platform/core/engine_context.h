#pragma once
// EngineContext: what the object model, the services and the game reach of the engine they run
// in, without depending on how it is composed. The Engine (engine/engine.h) implements it. The
// types it hands out are only declared here: a file that uses the clock includes the clock's
// header, so each folder's dependencies stay the ones its build target declares.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/frame_service.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace nw {

class AssetLibrary;
class BuildList;
class Component;
class DelayedCalls;
class EngineState;
class FrameClock;
class Input;
class Log;
class RoutineScheduler;
class Scene;
class SceneLoadOperation;
class SettingsStore;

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

class EngineContext {
public:
    virtual FrameClock& clock() = 0;
    virtual const FrameClock& clock() const = 0;
    virtual Input& input() = 0;
    virtual SettingsStore& store() = 0;
    virtual RoutineScheduler& routines() = 0;
    virtual DelayedCalls& delayed_calls() = 0;
    virtual const BuildList& build_list() const = 0;
    // Assets from content/assets, shared by every scene of the run.
    virtual AssetLibrary& assets() = 0;
    virtual const EngineConfig& config() const = 0;
    virtual Scene& scene() = 0;
    virtual const Scene& scene() const = 0;
    virtual const std::string& active_scene_name() const = 0;
    // Handles, random numbers, instance ids and scene serials of this engine alone.
    virtual EngineState& state() = 0;

    // [SECTION] work a component spreads over time (routines, delayed calls, timed destroys)
    virtual RoutineHandle start_routine(Component& owner, Routine routine) = 0;
    virtual void stop_routine(RoutineHandle handle) = 0;
    virtual void stop_routines(const Component& owner) = 0;
    virtual void invoke(Component& owner, std::string_view op_name, double seconds) = 0;
    virtual bool is_invoking(const Component& owner, std::string_view op_name) const = 0;
    virtual void cancel_invoke(Component& owner, std::string_view op_name) = 0;
    virtual void cancel_invokes(Component& owner) = 0;
    // Destroys the target once `delay` seconds of scaled time have passed (at a frame's end).
    virtual void destroy_later(Handle target, double delay) = 0;

    // [SECTION] services
    // Services run in the order added. The engine owns those added as unique_ptr.
    virtual void add_service(FrameService* service) = 0;
    virtual FrameService* add_service(std::unique_ptr<FrameService> service) = 0;
    virtual void remove_service(FrameService* service) = 0;
    virtual std::span<FrameService* const> services() const = 0;
    // The first service of type S, or nullptr.
    template <class S>
    S* service() const {
        for (FrameService* s : services())
            if (auto* found = dynamic_cast<S*>(s)) return found;
        return nullptr;
    }
    // The first service of type S; none yet: a new S made from `args`, added last.
    template <class S, class... A>
    S& service_or_add(A&&... args) {
        if (S* found = service<S>()) return *found;
        return static_cast<S&>(*add_service(std::make_unique<S>(std::forward<A>(args)...)));
    }

    // [SECTION] scene changes
    // Scene changes take effect at the end of the frame; the last request of a frame wins.
    // A name that is not in the build list is refused with an error line.
    virtual bool load_scene(std::string_view name) = 0;
    virtual bool load_scene(int build_index) = 0;
    virtual std::optional<std::string> pending_scene() const = 0;
    // Reads the scene's files on a worker thread; the caller polls the operation. When its
    // files are read and activation is allowed, the scene replaces the current one at the end
    // of a frame. nullptr (after an error line) for a name not in the build list.
    virtual std::shared_ptr<SceneLoadOperation> load_scene_async(std::string_view name) = 0;

    // [SECTION] what survives scene changes
    // Freeze: time scale 0, audio volume 0, audio paused. Thaw: 1, 1, not paused.
    virtual void freeze() = 0;
    virtual void thaw() = 0;
    virtual float audio_volume() const = 0;
    virtual void set_audio_volume(float volume) = 0;
    virtual bool audio_paused() const = 0;
    virtual void set_audio_paused(bool paused) = 0;
    virtual int quality_level() const = 0;
    virtual void set_quality_level(int level) = 0;
    // The screen (the window's drawable size; headless, what the run set).
    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;
    virtual void set_screen_size(int width, int height) = 0;

protected:
    EngineContext() = default;
    ~EngineContext() = default;
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;
};

}  // namespace nw
