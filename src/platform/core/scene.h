#pragma once
// Scene: owns the scene objects of one loaded scene and runs their lifecycle: creation in
// batches (load, template copy), activation, enabling, destroy and teardown, and the
// per-frame component steps the engine calls.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace nw {

class EngineContext;

class Scene {
public:
    Scene(EngineContext& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    EngineContext& engine() const { return engine_; }
    // Unique for every scene of the run: services tell a new scene from an old one by it,
    // since a new scene may reuse an old one's address.
    unsigned long long serial() const { return serial_; }

    SceneObject* create_object(std::string name, SceneObject* parent = nullptr);
    // Deep copy of `original` and its children with their components; references inside the
    // copy that pointed into the original point into the copy. Lifecycle as for a load.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Absent at once (no hooks, messages, list calls or queries reach it; Refs read absent),
    // torn down at the end of the frame, or after `delay` seconds of scaled time.
    void destroy(SceneObject& object, double delay = 0);
    void destroy(Component& component, double delay = 0);
    void destroy(Object& target);

    // Active, live objects only, like the game expects of a find.
    SceneObject* find_with_tag(std::string_view tag) const;
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
    SceneObject* find(std::string_view name) const;
    SceneObject* find_by_scene_id(std::string_view id) const;
    template <class T>
    T* find_object_of_type(bool include_inactive = false) const {
        for (auto& o : objects_)
            if (!o->destroyed_ && (include_inactive || o->active_in_hierarchy()))
                if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->destroyed_ && (include_inactive || o->active_in_hierarchy()))
                for (T* t : o->get_components<T>()) out.push_back(t);
        return out;
    }
    // Every object, in creation order, destroyed ones included until their teardown.
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    size_t live_object_count() const;

    // Between begin_batch and end_batch new components wait; end_batch creates them all
    // (in order), then enables them. Scene loading and template copies use it.
    void begin_batch() { ++batch_depth_; }
    void end_batch();

    // Frame steps (the engine calls these in its frame order).
    void run_start_step();
    void run_physics_step_hooks();
    void run_frame_step();
    void run_gui_pass();
    void run_teardown();
    bool has_teardown_pending() const { return !teardown_.empty(); }

    // Ends the scene: every object but the survivors is destroyed and torn down; the
    // survivors are handed back for the next scene. A survivor is a top-level object marked to
    // survive, with its whole subtree; a marked object under an unmarked parent first leaves
    // its parent (keeping its world position and rotation) and survives on its own.
    std::vector<std::unique_ptr<SceneObject>> close(bool keep_survivors);
    void adopt(std::unique_ptr<SceneObject> root);

    // Internal: called by SceneObject and Component when their state changes.
    void component_attached(Component& c);
    void refresh(Component& c);
    void frame_hook_changed(Component& c);
    void activation_changed(SceneObject& object, bool was_active);

    // Started live components.
    size_t updating_count() const { return updating_count_; }
    // Components that the physics step, frame and GUI pass still hold, in that order (a frame
    // hook turned off keeps its place).
    size_t hook_list_size(int hook) const { return hooks_[hook].items.size() - hooks_[hook].holes; }

private:
    void create_component(Component& c);
    // Marked objects whose ancestors are not marked become top-level objects.
    void lift_marked_children();
    void mark_destroyed(SceneObject& object);
    void mark_destroyed(Component& c);
    // One list per per-frame hook, of the started live components whose type uses the hook,
    // so a pass touches only those: a component joins every list whose hook it still wants
    // when it starts or becomes live again, leaves them all when it stops being live, and
    // leaves one list for good the first time that hook turns out to be the do-nothing
    // default. Each list keeps the order in which its components joined.
    // A component that turned its frame hook off keeps its place in the frame list, marked in
    // `off` beside it, so the pass skips it reading only the list.
    struct HookList {
        std::vector<Component*> items;  // nullptr marks a hole
        std::vector<bool> off;          // beside items: skipped by the pass
        size_t holes = 0;
    };
    struct HookInfo {
        bool Component::*wants;
        void (Component::*call)();
        const char* name;
    };
    static const HookInfo& hook_info(int hook);
    void add_updating(Component& c);
    void remove_updating(Component& c);
    void leave_hook_list(Component& c, int hook);
    void compact_updating();
    // Calls hook number `hook` on every component of its list.
    void run_updating(int hook);
    void teardown_object(SceneObject& object);
    void collect_subtree(SceneObject& object, std::vector<SceneObject*>& out);
    SceneObject* copy_subtree(const SceneObject& original, SceneObject* parent,
                              std::vector<std::pair<const Object*, Object*>>& pairs);

    EngineContext& engine_;
    std::string name_;
    unsigned long long serial_;
    std::vector<std::unique_ptr<SceneObject>> objects_;

    int batch_depth_ = 0;
    std::vector<Handle> batch_components_;

    std::vector<Component*> pending_start_;
    HookList hooks_[3];  // physics step, frame, GUI pass
    size_t updating_count_ = 0;
    int iterating_ = 0;

    std::vector<SceneObject*> teardown_;           // roots of destroyed subtrees
    std::vector<Component*> teardown_components_;  // components destroyed on their own
};

}  // namespace nw
