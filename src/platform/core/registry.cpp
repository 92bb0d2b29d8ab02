/*
 * Stores type descriptions and answers lookups on them by name, C++ type or inheritance. Types
 * link to their base through a pointer, and the queries walk that chain: single lookups go from
 * the derived type upwards, while full listings put the bases first. The returned pointers refer
 * to entries inside the descriptions, so they hold only while the vectors they point into stay
 * unchanged.
 */
#include "platform/core/registry.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace nw {

const char* arg_kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Bool: return "bool";
        case ArgKind::String: return "string";
        case ArgKind::Enum: return "enum";
        case ArgKind::Object: return "SceneObject";
        case ArgKind::Component: return "component";
        case ArgKind::Asset: return "asset";
        case ArgKind::Other: return "other";
    }
    // Reached only when the value matches no enumerator, such as a bad cast from an integer.
    return "?";
}

namespace {
std::vector<const EnumDescription*>& enum_list() {
    static std::vector<const EnumDescription*> list;
    return list;
}
}  // namespace

const std::vector<const EnumDescription*>& known_enums() { return enum_list(); }

void add_known_enum(const EnumDescription* description) {
    auto& list = enum_list();
    // Duplicates are judged by address, so adding the same description twice keeps one entry.
    if (std::find(list.begin(), list.end(), description) == list.end()) list.push_back(description);
}

// A derived field hides a base field of the same name, because the walk starts at this type and
// stops at the first match.
const FieldInfo* TypeInfo::find_field(std::string_view field_name) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == field_name) return &f;
    return nullptr;
}

// Collects every overload, the derived type's first; base operations with the same name are kept,
// not hidden.
std::vector<const OpInfo*> TypeInfo::find_ops(std::string_view op_name) const {
    std::vector<const OpInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const OpInfo& op : t->ops)
            if (op.name == op_name) out.push_back(&op);
    return out;
}

const OpInfo* TypeInfo::find_op(std::string_view op_name, ArgKind kind) const {
    // The most derived type's operation wins, as an override would.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const OpInfo& op : t->ops)
            if (op.name == op_name && op.arg == kind) return &op;
    return nullptr;
}

// Compares addresses, so each type must have a single TypeInfo; a type counts as being itself.
bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The chain is gathered from derived to base and then read backwards. With C deriving from B and B
// from A, it holds C, B, A and the fields come out as A's, B's, C's, each in its declared order.
std::vector<const FieldInfo*> TypeInfo::all_fields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields) out.push_back(&f);
    return out;
}

std::vector<const OpInfo*> TypeInfo::all_ops() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const OpInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const OpInfo& op : (*it)->ops) out.push_back(&op);
    return out;
}

std::vector<const Reliance*> TypeInfo::all_reliances() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const Reliance*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const Reliance& r : (*it)->relies_on) out.push_back(&r);
    return out;
}

// Bases go first, so where a derived type describes the same member again, its default is applied
// last and stays.
void TypeInfo::apply_defaults(void* self) const {
    for (const FieldInfo* f : all_fields()) f->apply_default(self);
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index cpp_type) const {
    auto it = by_type_.find(cpp_type);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::types() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    // Registration order depends on which description is used first; sorting by name gives a
    // stable listing.
    std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return out;
}

// The caller fills in the returned reference. It stays valid as more types are added, since each
// TypeInfo has its own heap allocation and only the owning pointers move. A repeated name points
// to the newest entry, whereas a repeated C++ type keeps its first.
TypeInfo& Registry::add(std::type_index cpp_type, std::string_view name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::string(name);
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    by_name_[raw->name] = raw;
    by_type_.emplace(cpp_type, raw);
    return *raw;
}

namespace detail {
void set_component_base(TypeInfo& info) { info.base = &type_of<Component>(); }
}  // namespace detail

// A component is written as its owner's id plus its type name, any other object as its own id, and
// null as JSON null.
json save_reference(const Object* target) {
    if (!target) return nullptr;
    if (auto* c = dynamic_cast<const Component*>(target))
        return json{{"object", c->object().instance_id()}, {"component", c->type_info().name}};
    return json{{"object", target->instance_id()}};
}

}  // namespace nw
