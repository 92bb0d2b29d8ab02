/*
 * Runs the bindings first and the code listeners after them, each call through guarded(). A
 * binding added by name is matched to its OpInfo once, when it is added, so invoking does no name
 * lookup; only the target is looked up again, by handle. The OpInfo is kept as a pointer and must
 * outlive the binding.
 */
#include "platform/core/event_list.h"

#include "platform/core/callback_guard.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"

namespace nw {

void EventList::invoke() const {
    // Bindings may change the list while it runs; the entries present at the start run.
    const size_t binding_count = bindings_.size();
    // The second test covers a list that shrinks meanwhile: if the first of three calls leaves one
    // entry, the loop stops at index 1.
    for (size_t i = 0; i < binding_count && i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        Object* target = HandleTable::get(b.target);
        if (!target || !b.op || !b.op->call) continue;
        const OpInfo* op = b.op;
        guarded(target, op->name.c_str(), [&] { op->call(*target, b.arg); });
    }
    const size_t listener_count = listeners_.size();
    for (size_t i = 0; i < listener_count && i < listeners_.size(); ++i) {
        auto listener = listeners_[i];  // a listener may clear the list
        guarded(nullptr, "an event listener", listener);
    }
}

void EventList::add_binding(Object& target, const OpInfo& op, ArgValue arg) {
    bindings_.push_back({target.handle(), &op, std::move(arg)});
}

namespace {
// Depends on the order of ArgValue's alternatives: reordering them means renumbering these cases.
ArgKind kind_of(const ArgValue& arg) {
    switch (arg.index()) {
        case 1: return ArgKind::Int;
        case 2: return ArgKind::Float;
        case 3: return ArgKind::Bool;
        case 4: return ArgKind::String;
        case 5: return ArgKind::Object;
        case 6: return ArgKind::Asset;
        default: return ArgKind::None;
    }
}
}  // namespace

bool EventList::add_binding(Object& target, std::string_view op_name, ArgValue arg) {
    const TypeInfo* type = nullptr;
    if (auto* c = dynamic_cast<Component*>(&target))
        type = &c->type_info();
    else
        type = &type_of<SceneObject>();
    ArgKind kind = kind_of(arg);
    for (const OpInfo* op : type->find_ops(op_name)) {
        if (!op->call) continue;
        // An integer may stand for an enum value and an object handle for a component. An integer
        // is not matched to a float operation here.
        bool fits = op->arg == kind || (kind == ArgKind::Int && op->arg == ArgKind::Enum) ||
                    (kind == ArgKind::Object && op->arg == ArgKind::Component);
        if (fits) {
            add_binding(target, *op, std::move(arg));
            return true;
        }
    }
    log::errorf("{} has no operation '{}' taking {}", type->name, op_name, arg_kind_name(kind));
    return false;
}

void EventList::add_listener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

}  // namespace nw
