#pragma once
// SceneObject: a named node of a scene with tag, layer, active flag, parent and ordered
// children, a transform and its components in order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine_state.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace nw {

class Scene;

class SceneObject : public Object {
public:
    static constexpr std::string_view type_name = "SceneObject";
    static void describe(Describe<SceneObject>& d);

    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    // Empty when untagged.
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);
    // How many layer changes there have been, of any object in any scene: what a cache keyed by
    // layers compares to know it must look again.
    static std::uint64_t layer_changes();

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    // The scene-file id this object was loaded with, if any ("door_a", "pad_1/leaf_l").
    const std::string& scene_id() const { return scene_id_; }
    void set_scene_id(std::string id) { scene_id_ = std::move(id); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    // Reparents; keeps the world position and rotation when asked. Refuses cycles.
    void set_parent(SceneObject* parent, bool keep_world = true);
    const std::vector<SceneObject*>& children() const { return children_; }
    // The topmost ancestor (this object when it has no parent).
    SceneObject& root();
    // A live child by name, or a path of names "arm/hand".
    SceneObject* find_child(std::string_view path) const;

    Scene& scene() const { return *scene_; }
    // Destroy marks an object absent at once; see Scene::destroy.
    bool destroyed() const { return destroyed_; }

    // Kept when the scene changes: moves to the new scene with its children, components,
    // routines and delayed calls (a marked child leaves its unmarked parent then; see
    // Scene::close). The new scene's own objects of the same name are not merged with it.
    void mark_survives_scene_load() { survives_scene_load_ = true; }
    bool survives_scene_load() const { return survives_scene_load_; }

    template <class T, class... A>
    T* add_component(A&&... args) {
        EngineState::Use use(engine_state());
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        type_of<T>().apply_defaults(static_cast<Object*>(c.get()));
        return static_cast<T*>(attach(std::move(c)));
    }
    // Adds a component of a registered type by name (scene data), defaults applied.
    Component* add_component(const TypeInfo& type);
    // Takes ownership and runs the lifecycle as for any new component.
    Component* attach(std::unique_ptr<Component> component);

    // Live components only (destroyed ones are absent).
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its children depth-first; inactive ones only when asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (SceneObject* child : children_)
            if (!child->destroyed_)
                if (T* t = child->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    // This object first, then each ancestor.
    template <class T>
    T* get_component_in_parent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }
    // A live component of a registered type (and its subtypes).
    Component* get_component(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& all_components() const { return components_; }

    // Calls the operation `op_name` on every live component that has one taking an int
    // (given `arg`, or 0) or nothing. Returns how many received it; none is not an error.
    int send_message(std::string_view op_name, std::optional<int> arg = std::nullopt);

private:
    friend class Scene;

    // The state of this object's engine, current while a component is made.
    EngineState& engine_state() const;
    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy()) return;
        for (T* t : get_components<T>()) out.push_back(t);
        for (SceneObject* child : children_)
            if (!child->destroyed_) child->collect_in_children<T>(out, include_inactive);
    }

    Scene* scene_;
    std::string name_;
    std::string tag_;
    std::string scene_id_;
    int layer_ = 0;
    bool active_self_ = true;
    bool destroyed_ = false;
    bool survives_scene_load_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace nw
