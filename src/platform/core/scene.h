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
    void activation_changed(SceneObject& object, bool was_active);

    size_t updating_count() const { return updating_.size() - update_holes_; }

private:
    void create_component(Component& c);
    // Marked objects whose ancestors are not marked become top-level objects.
    void lift_marked_children();
    void mark_destroyed(SceneObject& object);
    void mark_destroyed(Component& c);
    void add_updating(Component& c);
    void remove_updating(Component& c);
    void compact_updating();
    // Calls `hook` on every started live component that still wants it.
    void run_updating(bool Component::*wants, void (Component::*hook)(), const char* name);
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
    std::vector<Component*> updating_;  // started live components; nullptr marks a hole
    size_t update_holes_ = 0;
    int iterating_ = 0;

    std::vector<SceneObject*> teardown_;           // roots of destroyed subtrees
    std::vector<Component*> teardown_components_;  // components destroyed on their own
};

}  // namespace nw
