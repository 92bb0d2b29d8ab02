/*
 * Turns registered type metadata into descriptions, as indented text and as JSON. Both forms walk
 * the same chain, from the type up through its base pointers, and compare each owner with the
 * described type to mark what is inherited. They are built by separate loops, so a new kind of
 * member has to be added to both. The JSON for a list of types also carries the enumerations that
 * their members name, picked from those described so far. Nothing is kept between calls.
 */
#include "platform/core/describe_types.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace nw {

namespace {

// The type itself first, then its bases: the order in which members are printed.
std::vector<const TypeInfo*> chain_of(const TypeInfo& type) {
    // Holds pointers to the TypeInfo objects themselves, not copies. The first entry is the type,
    // so the chain is not empty, and the walk stops at the type whose base is null.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
    return chain;
}

// Compares addresses, not names: null means the described type declares the member itself, and a
// string names the base that does.
json owner_json(const TypeInfo& owner, const TypeInfo& type) {
    return &owner == &type ? json(nullptr) : json(owner.name);
}

// A field `hp` of type `int` with default 3, declared by a base `Unit`, gives `hp: int = 3
// [inherited from Unit]` after the indent. The default is dumped as JSON, so a string default
// shows its quotes.
std::string field_line(const FieldInfo& f, const TypeInfo& owner, const TypeInfo& type) {
    std::string line = fmt::format("    {}: {} = {}", f.name, f.type_name, f.default_value.dump());
    if (f.state) line += "  [state]";
    if (&owner != &type) line += fmt::format("  [inherited from {}]", owner.name);
    return line;
}

// A bindable `add` that takes an `int` and returns `bool` gives `add(int) -> bool  bindable`. A
// `void` result leaves the arrow out.
std::string op_line(const OpInfo& op, const TypeInfo& owner, const TypeInfo& type) {
    std::string line = fmt::format("    {}({})", op.name, fmt::join(op.arg_types, ", "));
    if (op.result_type != "void") line += fmt::format(" -> {}", op.result_type);
    line += fmt::format("  {}", op_reach_name(op_reach(op)));
    if (&owner != &type) line += fmt::format("  [inherited from {}]", owner.name);
    return line;
}

std::string reliance_line(const Reliance& r, const TypeInfo& owner, const TypeInfo& type) {
    std::string line = "    " + reliance_text(r);
    if (&owner != &type) line += fmt::format("  [inherited from {}]", owner.name);
    return line;
}

}  // namespace

const char* reliance_kind_name(Reliance::Kind kind) {
    // No default case, so a compiler that checks switches over enums can point here when a kind is
    // added. The "?" answers a value outside the listed ones.
    switch (kind) {
        case Reliance::Kind::Instance: return "instance";
        case Reliance::Kind::Scene: return "scene";
        case Reliance::Kind::SceneField: return "scene_field";
    }
    return "?";
}

std::string reliance_text(const Reliance& r) {
    switch (r.kind) {
        case Reliance::Kind::Instance: return fmt::format("{}.Instance (a {} in the scene)", r.name, r.name);
        case Reliance::Kind::Scene: return fmt::format("the scene '{}' in the build list", r.name);
        // Here the name is not a scene's own name but that of the thing which holds it, hence the
        // different wording from the Scene case.
        case Reliance::Kind::SceneField: return fmt::format("the scene {} names, in the build list", r.name);
    }
    return r.name;
}

// The order of the tests matters: an operation with both flags set counts as bindable, so
// ByNameOnly means by_name without bindable.
OpReach op_reach(const OpInfo& op) {
    if (op.bindable) return OpReach::Bindable;
    if (op.by_name) return OpReach::ByNameOnly;
    return OpReach::ReferenceOnly;
}

const char* op_reach_name(OpReach reach) {
    switch (reach) {
        case OpReach::Bindable: return "bindable";
        case OpReach::ByNameOnly: return "by name only";
        case OpReach::ReferenceOnly: return "reference only";
    }
    return "?";
}

const char* type_kind_name(const TypeInfo& type) {
    // The address test makes Component itself a component whatever its own is_component flag says.
    if (type.is_component || &type == &type_of<Component>()) return "component";
    if (&type == &type_of<SceneObject>()) return "object";
    return "record";
}

std::string describe_type_text(const TypeInfo& type) {
    std::string out = fmt::format("{} ({}", type.name, type_kind_name(type));
    if (type.base) out += fmt::format(", base {}", type.base->name);
    // The string_view makes this compare characters; two plain C strings would be compared by
    // address. The note is for components alone, so a record without a create function is printed
    // without it.
    if (std::string_view(type_kind_name(type)) == "component" && !type.create) out += ", cannot be added by scene data";
    out += ")\n";

    // One pass over the chain meets fields, operations and reliances mixed together, so their
    // lines are gathered in three lists and printed under their headings afterwards.
    const auto chain = chain_of(type);
    std::vector<std::string> fields;
    std::vector<std::string> ops;
    std::vector<std::string> relies;
    for (const TypeInfo* owner : chain) {
        for (const FieldInfo& f : owner->fields) fields.push_back(field_line(f, *owner, type));
        for (const OpInfo& op : owner->ops) ops.push_back(op_line(op, *owner, type));
        for (const Reliance& r : owner->relies_on) relies.push_back(reliance_line(r, *owner, type));
    }
    out += fields.empty() ? "  fields: none\n" : "  fields:\n";
    for (const auto& line : fields) out += line + "\n";
    out += ops.empty() ? "  operations: none\n" : "  operations:\n";
    for (const auto& line : ops) out += line + "\n";
    // Only types that find something while running say so.
    if (!relies.empty()) out += "  relies on:\n";
    for (const auto& line : relies) out += line + "\n";
    return out;
}

json describe_type_json(const TypeInfo& type) {
    json fields = json::array();
    json ops = json::array();
    json relies = json::array();
    // The temporary vector lives until the loop ends, because the range-for binds it to a
    // reference.
    for (const TypeInfo* owner : chain_of(type)) {
        for (const Reliance& r : owner->relies_on) {
            relies.push_back(
                {{"kind", reliance_kind_name(r.kind)}, {"name", r.name}, {"inherited_from", owner_json(*owner, type)}});
        }
        // The default stays a JSON value here, where the text form dumps it to a string, so tools
        // read its real type.
        for (const FieldInfo& f : owner->fields)
            fields.push_back({{"name", f.name},
                              {"type", f.type_name},
                              {"default", f.default_value},
                              {"state", f.state},
                              {"inherited_from", owner_json(*owner, type)}});
        for (const OpInfo& op : owner->ops)
            ops.push_back({{"name", op.name},
                           {"args", op.arg_types},
                           {"result", op.result_type},
                           {"reach", op_reach_name(op_reach(op))},
                           {"inherited_from", owner_json(*owner, type)}});
    }
    // A braced list whose elements are all pairs starting with a string becomes a JSON object.
    // "creatable" is given for each kind of type, while the text form mentions it just for
    // components.
    return {{"name", type.name},
            {"kind", type_kind_name(type)},
            {"base", type.base ? json(type.base->name) : json(nullptr)},
            {"creatable", static_cast<bool>(type.create)},
            {"fields", std::move(fields)},
            {"ops", std::move(ops)},
            {"relies_on", std::move(relies)}};
}

std::string describe_types_text(const std::vector<const TypeInfo*>& types) {
    std::string out;
    for (const TypeInfo* t : types) {
        // An empty `out` marks the first block. That works because describe_type_text returns at
        // least its heading line.
        if (!out.empty()) out += "\n";
        out += describe_type_text(*t);
    }
    return out;
}

json describe_enums_json(const std::vector<const TypeInfo*>& types) {
    // The enumerations the types' fields and operations name, lists and bases included.
    std::vector<std::string> named;
    // Names are gathered first and known_enums() is filtered by them afterwards. Repeats in
    // `named` do no harm, since the filter walks the known enumerations and asks only whether each
    // name occurs.
    for (const TypeInfo* t : types) {
        for (const FieldInfo* f : t->all_fields()) {
            // "list of " is 8 characters, so `list of list of DOOR_STATE` is cut twice and leaves
            // `DOOR_STATE`. Names that are no enumeration, such as a number type, are collected
            // too and simply match nothing later.
            std::string_view type = f->type_name;
            while (type.starts_with("list of ")) type.remove_prefix(8);
            named.emplace_back(type);
        }
        for (const OpInfo* op : t->all_ops()) named.insert(named.end(), op->arg_types.begin(), op->arg_types.end());
    }
    std::vector<const EnumDescription*> enums;
    for (const EnumDescription* e : known_enums())
        if (std::find(named.begin(), named.end(), e->type_name) != named.end()) enums.push_back(e);
    // known_enums() is in the order of first use; sorting by name keeps the output independent of
    // that.
    std::sort(enums.begin(), enums.end(),
              [](const EnumDescription* a, const EnumDescription* b) { return a->type_name < b->type_name; });
    json list = json::array();
    for (const EnumDescription* e : enums) {
        json values = json::array();
        for (std::string_view name : e->names) values.push_back(std::string(name));
        list.push_back({{"name", std::string(e->type_name)}, {"values", std::move(values)}});
    }
    return list;
}

json describe_types_json(const std::vector<const TypeInfo*>& types) {
    json list = json::array();
    for (const TypeInfo* t : types) list.push_back(describe_type_json(*t));
    // The enumerations are worked out over the whole list, so one used by several types is not
    // repeated for each of them.
    return {{"types", std::move(list)}, {"enums", describe_enums_json(types)}};
}

}  // namespace nw
