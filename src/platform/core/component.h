#pragma once
// Component: a piece of behaviour on one scene object. The engine calls its hooks in the
// frame order laid out in engine/engine.h. Enabled + object active in hierarchy + created = "live":
// on_enable runs on becoming live, on_disable on leaving it.

#include <string_view>

#include "platform/core/describe.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace nw {

class SceneObject;
class Scene;
class EngineContext;
class Transform;
class Collider;
struct Collision;
class RoutineScheduler;
struct RoutineEntry;

class Component : public Object {
public:
    static constexpr std::string_view type_name = "Component";
    static void describe(Describe<Component>& d);
    virtual const TypeInfo& type_info() const { return type_of<Component>(); }

    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    // Kept here when the component is attached (an object never changes engine), so a per-frame
    // hook reaching the clock touches no memory but its own.
    EngineContext& engine() const { return *engine_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool is_active_and_enabled() const { return live_; }
    bool started() const { return started_; }

    // Hooks. The defaults do nothing; the per-frame ones also tell the engine that this type
    // does not use them, so it stops calling them.
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_start() {}
    virtual void on_frame() { wants_frame_ = false; }
    virtual void on_physics_step() { wants_physics_step_ = false; }
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_leave(Collider&) {}
    virtual void on_collision_enter(Collision&) {}
    virtual void on_gui_pass() { wants_gui_pass_ = false; }
    virtual void on_ik_pass() {}
    virtual void on_destroy() {}

    // For a component whose frame hook has nothing to do for a while: off, the frame pass skips
    // it without touching its memory; on again, it is called from the next pass on, in its
    // place. The setting holds while the component is not live.
    void set_frame_hook(bool on);

    // Timed routines owned by this component.
    RoutineHandle start_routine(Routine routine);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();

    // Calls this component's operation `op_name` (no argument) after `seconds` of scaled time.
    // An unknown name is one error line at the call.
    void invoke(std::string_view op_name, double seconds);
    bool is_invoking(std::string_view op_name) const;
    void cancel_invoke(std::string_view op_name);
    void cancel_invoke();

private:
    friend class SceneObject;
    friend class Scene;
    friend class RoutineScheduler;

    SceneObject* object_ = nullptr;
    EngineContext* engine_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool start_pending_ = false;
    bool wants_frame_ = true;
    bool wants_physics_step_ = true;
    bool wants_gui_pass_ = true;
    bool frame_hook_off_ = false;  // set_frame_hook(false): kept in the frame list, skipped
    bool updating_ = false;  // started and live: in the scene's hook lists it wants
    // Index in each of the scene's per-hook lists (physics step, frame, GUI pass), or -1.
    int hook_slot_[3] = {-1, -1, -1};
    // The first of the routines it started that have not ended, kept by the scheduler, so
    // stopping them all walks only these.
    RoutineEntry* routines_ = nullptr;
};

}  // namespace nw
