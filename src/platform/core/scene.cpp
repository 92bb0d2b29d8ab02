#include "platform/core/scene.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/callback_guard.h"
#include "platform/core/engine_context.h"
#include "platform/core/engine_state.h"
#include "platform/core/log.h"
#include "platform/core/scratch_lists.h"

namespace nw {

namespace {
// Kept for reuse, so switching objects on and off and tearing down destroyed ones allocate
// nothing once they have been done at their sizes. One set a thread, as scenes run on one
// thread; a scene run from a hook of another on that thread simply takes the next level.
thread_local ScratchLists<SceneObject*> subtree_lists;
thread_local ScratchLists<Handle> component_lists;
thread_local ScratchLists<SceneObject*> teardown_root_lists;
thread_local ScratchLists<Component*> teardown_component_lists;
}  // namespace

// [SECTION] creation and lookup

Scene::Scene(EngineContext& engine, std::string name)
    : engine_(engine), name_(std::move(name)), serial_(engine.state().take_scene_serial()) {}

Scene::~Scene() {
    // Anything still here is freed without hooks (close() runs the teardown hooks).
    for (auto& o : objects_)
        for (auto& c : o->components_) engine_.stop_routines(*c);
}

SceneObject* Scene::create_object(std::string name, SceneObject* parent) {
    EngineState::Use use(engine_.state());
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* o = objects_.back().get();
    if (parent) o->set_parent(parent, false);
    return o;
}

SceneObject* Scene::find_with_tag(std::string_view tag) const {
    if (tag.empty()) return nullptr;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag_ == tag && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    if (tag.empty()) return out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag_ == tag && o->active_in_hierarchy()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name_ == name && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

SceneObject* Scene::find_by_scene_id(std::string_view id) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->scene_id_ == id) return o.get();
    return nullptr;
}

size_t Scene::live_object_count() const {
    return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return !o->destroyed_; }));
}

// [SECTION] template copies

namespace {
class PairMap : public CloneMap {
public:
    explicit PairMap(const std::vector<std::pair<const Object*, Object*>>& pairs) {
        for (auto& [from, to] : pairs) map_[from] = to;
    }
    Object* map(Object* original) const override {
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};
}  // namespace

SceneObject* Scene::copy_subtree(const SceneObject& original, SceneObject* parent,
                                 std::vector<std::pair<const Object*, Object*>>& pairs) {
    SceneObject* copy = create_object(original.name_, nullptr);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->active_self_ = original.active_self_;
    copy->scene_id_.clear();
    if (parent) copy->set_parent(parent, false);
    copy->transform_.set_local_position(original.transform_.local_position());
    copy->transform_.set_local_rotation(original.transform_.local_rotation());
    copy->transform_.set_local_scale(original.transform_.local_scale());
    pairs.emplace_back(&original, copy);
    for (auto& c : original.components_) {
        if (c->destroyed_) continue;
        const TypeInfo& type = c->type_info();
        if (!type.create) {
            log::errorf("Copy of '{}': component '{}' cannot be copied", original.name_, type.name);
            continue;
        }
        auto fresh = type.create();
        fresh->enabled_ = c->enabled_;
        Component* added = copy->attach(std::move(fresh));
        pairs.emplace_back(c.get(), added);
    }
    for (SceneObject* child : original.children_)
        if (!child->destroyed_) copy_subtree(*child, copy, pairs);
    return copy;
}

SceneObject* Scene::instantiate(const SceneObject& original, SceneObject* parent) {
    EngineState::Use use(engine_.state());
    if (original.destroyed_) {
        log::errorf("Cannot copy '{}': it has been destroyed", original.name_);
        return nullptr;
    }
    begin_batch();
    std::vector<std::pair<const Object*, Object*>> pairs;
    SceneObject* root = copy_subtree(original, parent, pairs);
    if (!parent && original.parent_) {
        // A copy without a parent keeps the original's world placement.
        root->transform_.set_position(original.transform_.position());
        root->transform_.set_rotation(original.transform_.rotation());
    }
    PairMap map(pairs);
    for (auto& [from, to] : pairs) {
        auto* src = dynamic_cast<const Component*>(from);
        if (!src) continue;
        for (const FieldInfo* f : src->type_info().all_fields())
            f->clone(static_cast<const Object*>(src), static_cast<Object*>(to), map);
    }
    end_batch();
    return root;
}

// [SECTION] lifecycle

void Scene::component_attached(Component& c) {
    if (batch_depth_ > 0) {
        batch_components_.push_back(c.handle());
        return;
    }
    if (c.object_->active_in_hierarchy()) {
        create_component(c);
        refresh(c);
    }
}

void Scene::end_batch() {
    if (--batch_depth_ > 0) return;
    std::vector<Handle> batch;
    batch.swap(batch_components_);
    // All create hooks first, then the enable hooks, in order.
    for (Handle h : batch) {
        auto* c = static_cast<Component*>(HandleTable::get(h));
        if (c && !c->created_ && c->object_->active_in_hierarchy()) create_component(*c);
    }
    for (Handle h : batch) {
        auto* c = static_cast<Component*>(HandleTable::get(h));
        if (c) refresh(*c);
    }
}

void Scene::create_component(Component& c) {
    c.created_ = true;
    guarded(&c, "on_create", [&] { c.on_create(); });
}

void Scene::refresh(Component& c) {
    bool live = c.created_ && c.enabled_ && !c.destroyed_ && c.object_->active_in_hierarchy();
    if (live == c.live_) return;
    c.live_ = live;
    if (live) {
        if (c.started_)
            add_updating(c);
        else if (!c.start_pending_) {
            c.start_pending_ = true;
            pending_start_.push_back(&c);
        }
        guarded(&c, "on_enable", [&] { c.on_enable(); });
    } else {
        remove_updating(c);
        guarded(&c, "on_disable", [&] { c.on_disable(); });
    }
}

void Scene::collect_subtree(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (SceneObject* child : object.children_)
        if (!child->destroyed_) collect_subtree(*child, out);
}

void Scene::activation_changed(SceneObject& object, bool was_active) {
    bool now_active = object.active_in_hierarchy();
    if (was_active == now_active) return;
    // Gathered before any hook runs. A hook that switches more objects gathers into lists of
    // the next level, and one that destroys a component leaves its handle reading absent.
    ScratchLists<Handle>::Use components(component_lists);
    {
        ScratchLists<SceneObject*>::Use subtree(subtree_lists);
        collect_subtree(object, *subtree);
        for (SceneObject* o : *subtree)
            for (auto& c : o->components_)
                if (!c->destroyed_) components->push_back(c->handle());
    }
    if (now_active && batch_depth_ == 0) {
        // An object inactive at load is created when first activated.
        for (Handle h : *components)
            if (auto* c = static_cast<Component*>(HandleTable::get(h)))
                if (!c->created_ && c->object_->active_in_hierarchy()) create_component(*c);
    }
    for (Handle h : *components)
        if (auto* c = static_cast<Component*>(HandleTable::get(h))) {
            refresh(*c);
            if (!now_active) engine_.stop_routines(*c);
        }
}

// [SECTION] destroy and teardown

void Scene::destroy(SceneObject& object, double delay) {
    if (object.destroyed_) return;
    if (delay > 0) {
        engine_.destroy_later(object.handle(), delay);
        return;
    }
    mark_destroyed(object);
    teardown_.push_back(&object);
}

void Scene::destroy(Component& component, double delay) {
    if (component.destroyed_) return;
    if (delay > 0) {
        engine_.destroy_later(component.handle(), delay);
        return;
    }
    mark_destroyed(component);
    teardown_components_.push_back(&component);
}

void Scene::mark_destroyed(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    c.release_handle();
    remove_updating(c);
    engine_.stop_routines(c);
}

void Scene::mark_destroyed(SceneObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    object.release_handle();
    for (auto& c : object.components_) mark_destroyed(*c);
    for (SceneObject* child : object.children_) mark_destroyed(*child);
}

void Scene::destroy(Object& target) {
    if (auto* o = dynamic_cast<SceneObject*>(&target))
        destroy(*o);
    else if (auto* c = dynamic_cast<Component*>(&target))
        destroy(*c);
}

void Scene::teardown_object(SceneObject& object) {
    // Children first went absent with their parent; their hooks run parent first, in order.
    for (auto& c : object.components_) {
        if (c->live_) {
            c->live_ = false;
            guarded(c.get(), "on_disable", [&] { c->on_disable(); });
        }
    }
    for (auto& c : object.components_)
        if (c->created_) {
            c->created_ = false;  // torn down: no hook runs again before it is freed
            guarded(c.get(), "on_destroy", [&] { c->on_destroy(); });
        }
    for (SceneObject* child : object.children_) teardown_object(*child);
}

void Scene::run_teardown() {
    // Most frames destroy nothing: no need to look through every object for the destroyed.
    if (teardown_.empty() && teardown_components_.empty()) {
        compact_updating();
        return;
    }
    // Hooks may destroy more; those are torn down in later rounds, and nothing is freed until
    // no teardown is left, since what a hook destroys still has its own hooks to run. Each
    // component's hooks run once, also when it was destroyed on its own and then with its object.
    ScratchLists<Component*>::Use components(teardown_component_lists);
    ScratchLists<SceneObject*>::Use roots(teardown_root_lists);
    while (!teardown_.empty() || !teardown_components_.empty()) {
        // Taken off the pending lists first: hooks destroy into those meanwhile.
        const size_t first_component = components->size();
        components->insert(components->end(), teardown_components_.begin(), teardown_components_.end());
        teardown_components_.clear();
        for (size_t i = first_component; i < components->size(); ++i) {
            Component* c = (*components)[i];
            if (c->live_) {
                c->live_ = false;
                guarded(c, "on_disable", [&] { c->on_disable(); });
            }
            if (c->created_) {
                c->created_ = false;
                guarded(c, "on_destroy", [&] { c->on_destroy(); });
            }
        }
        const size_t first_root = roots->size();
        roots->insert(roots->end(), teardown_.begin(), teardown_.end());
        teardown_.clear();
        for (size_t i = first_root; i < roots->size(); ++i) teardown_object(*(*roots)[i]);
    }

    // Free: components removed on their own, then whole destroyed objects.
    for (Component* c : *components) {
        if (c->object_->destroyed_) continue;  // freed with its object below
        std::erase_if(c->object_->components_, [&](auto& owned) { return owned.get() == c; });
    }
    for (SceneObject* o : *roots)
        if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
    std::erase_if(pending_start_, [](Component* c) { return c->destroyed_; });
    std::erase_if(objects_, [](auto& o) { return o->destroyed_; });
    compact_updating();
}

std::vector<std::unique_ptr<SceneObject>> Scene::close(bool keep_survivors) {
    if (keep_survivors) lift_marked_children();
    std::vector<SceneObject*> survivors;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_ && keep_survivors && o->survives_scene_load_) survivors.push_back(o.get());
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_ && std::find(survivors.begin(), survivors.end(), o.get()) == survivors.end())
            destroy(*o);
    run_teardown();
    std::vector<SceneObject*> moving;
    for (SceneObject* s : survivors) collect_subtree(*s, moving);
    std::vector<std::unique_ptr<SceneObject>> out;
    for (auto& o : objects_)
        if (std::find(moving.begin(), moving.end(), o.get()) != moving.end()) out.push_back(std::move(o));
    std::erase_if(objects_, [](auto& o) { return !o; });
    // Start and update lists refer to the moving components; the next scene rebuilds them.
    for (auto& o : out)
        for (auto& c : o->components_) {
            remove_updating(*c);
            std::erase(pending_start_, c.get());
        }
    return out;
}

void Scene::lift_marked_children() {
    std::vector<SceneObject*> lifted;
    for (auto& o : objects_) {
        if (o->destroyed_ || !o->parent_ || !o->survives_scene_load_) continue;
        // A marked ancestor takes it along anyway; a destroyed one means it is going.
        bool carried = false;
        for (SceneObject* p = o->parent_; p && !carried; p = p->parent_) carried = p->survives_scene_load_ || p->destroyed_;
        if (!carried) lifted.push_back(o.get());
    }
    for (SceneObject* o : lifted) o->set_parent(nullptr, true);
}

void Scene::adopt(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    for (auto& c : object->components_) {
        if (c->live_ && c->started_) add_updating(*c);
        if (c->start_pending_) pending_start_.push_back(c.get());
    }
    objects_.push_back(std::move(object));
}

// [SECTION] per-frame steps

namespace {
constexpr int frame_hook = 1;  // the index of on_frame below
}  // namespace

// Indexed as Scene::hooks_ and Component::hook_slot_.
const Scene::HookInfo& Scene::hook_info(int hook) {
    static constexpr HookInfo info[3] = {
        {&Component::wants_physics_step_, &Component::on_physics_step, "on_physics_step"},
        {&Component::wants_frame_, &Component::on_frame, "on_frame"},
        {&Component::wants_gui_pass_, &Component::on_gui_pass, "on_gui_pass"},
    };
    return info[hook];
}

void Scene::add_updating(Component& c) {
    // A component destroyed in its own on_start is still live until its teardown frees it.
    if (c.updating_ || c.destroyed_) return;
    c.updating_ = true;
    ++updating_count_;
    for (int h = 0; h < 3; ++h) {
        if (!(c.*hook_info(h).wants)) continue;
        HookList& list = hooks_[h];
        c.hook_slot_[h] = static_cast<int>(list.items.size());
        list.items.push_back(&c);
        list.off.push_back(h == frame_hook && c.frame_hook_off_);
    }
}

void Scene::frame_hook_changed(Component& c) {
    // Not in the list: add_updating reads the flag when the component starts or is live again.
    const int slot = c.hook_slot_[frame_hook];
    if (slot >= 0) hooks_[frame_hook].off[static_cast<size_t>(slot)] = c.frame_hook_off_;
}

void Scene::leave_hook_list(Component& c, int hook) {
    int& slot = c.hook_slot_[hook];
    if (slot < 0) return;
    HookList& list = hooks_[hook];
    list.items[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++list.holes;
}

void Scene::remove_updating(Component& c) {
    if (!c.updating_) return;
    c.updating_ = false;
    --updating_count_;
    for (int h = 0; h < 3; ++h) leave_hook_list(c, h);
}

void Scene::compact_updating() {
    if (iterating_ > 0) return;
    for (int h = 0; h < 3; ++h) {
        HookList& list = hooks_[h];
        if (list.holes == 0) continue;
        size_t out = 0;
        for (size_t i = 0; i < list.items.size(); ++i) {
            Component* c = list.items[i];
            if (!c) continue;
            c->hook_slot_[h] = static_cast<int>(out);
            list.off[out] = list.off[i];
            list.items[out++] = c;
        }
        list.items.resize(out);
        list.off.resize(out);
        list.holes = 0;
    }
}

void Scene::run_start_step() {
    // Components enabled by an on_start are started in the same step.
    for (size_t i = 0; i < pending_start_.size(); ++i) {
        Component* c = pending_start_[i];
        c->start_pending_ = false;
        if (!c->live_ || c->started_ || c->destroyed_) continue;
        c->started_ = true;
        guarded(c, "on_start", [&] { c->on_start(); });
        if (c->live_) add_updating(*c);
    }
    pending_start_.clear();
}

void Scene::run_updating(int hook) {
    // Components started meanwhile wait for the next frame; removed ones leave a hole.
    const HookInfo& info = hook_info(hook);
    HookList& list = hooks_[hook];
    ++iterating_;
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c || list.off[i]) continue;
        guarded(c, info.name, [c, &info] { (c->*info.call)(); });
        // The do-nothing default turned the flag off: this type never uses the hook.
        if (list.items[i] == c && !(c->*info.wants)) leave_hook_list(*c, hook);
    }
    --iterating_;
    compact_updating();
}

void Scene::run_physics_step_hooks() { run_updating(0); }

void Scene::run_frame_step() { run_updating(1); }

void Scene::run_gui_pass() { run_updating(2); }

}  // namespace nw
