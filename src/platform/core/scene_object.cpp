/*
 * Keeps a scene node's tree links, active flag, layer and component list consistent, and reports
 * changes to its scene, which runs the component hooks. Switching and reparenting both read the
 * hierarchy state before the change and pass it to Scene::activation_changed, while new components
 * end up in Scene::component_attached. Components are owned here, but parent and child links are
 * plain pointers to objects the scene owns.
 */
#include "platform/core/scene_object.h"

#include <algorithm>
#include <atomic>

#include "platform/core/callback_guard.h"
#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace nw {

namespace {
std::atomic<std::uint64_t> layer_change_count{0};
}  // namespace

void SceneObject::describe(Describe<SceneObject>& d) {
    d.op("SetActive", &SceneObject::set_active);
}

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        log::errorf("Layer {} of object '{}' is outside 0..31; kept {}", layer, name_, layer_);
        return;
    }
    // Setting the same layer again leaves the counter alone, so caches comparing it are not made
    // to look again for nothing.
    if (layer == layer_) return;
    layer_ = layer;
    layer_change_count.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t SceneObject::layer_changes() { return layer_change_count.load(std::memory_order_relaxed); }

bool SceneObject::active_in_hierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_self_) return false;
    return true;
}

void SceneObject::set_active(bool active) {
    if (active_self_ == active || destroyed_) return;
    // Must be read before the flag changes, as activation_changed compares it with the new state.
    // Under an inactive parent both are false, so no hooks run.
    bool was_active = active_in_hierarchy();
    active_self_ = active;
    scene_->activation_changed(*this, was_active);
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world) {
    if (parent == parent_ || destroyed_) return;
    // Walks up from the new parent: with A over B over C, giving A the parent C visits C, B, then
    // A and is refused. An object as its own parent is caught on the first step.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) {
            log::errorf("Cannot make '{}' a child of its own descendant '{}'", name_, parent->name_);
            return;
        }
    bool was_active = active_in_hierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // The links and transform are updated before activation_changed, so hooks run by it see the
    // new placement.
    transform_.set_parent(parent ? &parent->transform_ : nullptr, keep_world);
    if (was_active != active_in_hierarchy()) scene_->activation_changed(*this, was_active);
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

// Takes the first live child matching each name, inactive ones included, and never backtracks:
// with two children "arm", only the first is searched for "hand". An empty path gives this object.
SceneObject* SceneObject::find_child(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* child : at->children_)
            if (!child->destroyed_ && child->name_ == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

EngineState& SceneObject::engine_state() const { return scene_->engine().state(); }

Component* SceneObject::add_component(const TypeInfo& type) {
    if (!type.create) {
        log::errorf("Component type '{}' cannot be created from data", type.name);
        return nullptr;
    }
    EngineState::Use use(engine_state());
    auto c = type.create();
    // Defaults go in before attach, which may run on_create and on_enable at once.
    type.apply_defaults(static_cast<Object*>(c.get()));
    return attach(std::move(c));
}

Component* SceneObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Set before component_attached, which reads the object to decide whether hooks run now.
    c->object_ = this;
    c->engine_ = &scene_->engine();
    components_.push_back(std::move(component));
    scene_->component_attached(*c);
    return c;
}

Component* SceneObject::get_component(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->type_info().is_a(type)) return c.get();
    return nullptr;
}

int SceneObject::send_message(std::string_view op_name, std::optional<int> arg) {
    if (destroyed_) return 0;
    int received = 0;
    // Receivers may add or remove components; the ones present when it was sent get it.
    std::vector<Handle> receivers;
    for (auto& c : components_)
        if (!c->destroyed_) receivers.push_back(c->handle());
    for (Handle h : receivers) {
        auto* c = static_cast<Component*>(HandleTable::get(h));
        // A receiver destroyed by an earlier one has released its handle and is skipped.
        if (!c) continue;
        const TypeInfo& type = c->type_info();
        const OpInfo* op = type.find_op(op_name, ArgKind::Int);
        ArgValue value = arg.value_or(0);
        // The int form wins; without one callable by name, the form taking nothing is tried and
        // the argument dropped.
        if (!op || !op->by_name) {
            op = type.find_op(op_name, ArgKind::None);
            value = {};
        }
        if (!op || !op->by_name) continue;
        ++received;
        guarded(c, op->name.c_str(), [&] { op->call(*c, value); });
    }
    return received;
}

}  // namespace nw
