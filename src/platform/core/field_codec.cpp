/*
 * Converts field values to and from JSON and clones them, chiefly event bindings and records
 * described by a TypeInfo. Loading an event list checks the shape of each binding at once but
 * defers the rest, because a binding may refer to objects that do not exist yet. The deferred step
 * resolves the target, picks an overload on its type, reads the argument as that overload wants
 * it, and only then adds the binding. A binding that fails is left out while the others go on. The
 * record functions hand each value to the functions of its field.
 */
#include "platform/core/field_codec.h"
#include "platform/core/json_read.h"

#include "platform/core/asset.h"

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace nw {

std::string json_type_name(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        // The JSON library stores signed and unsigned integers as different types; both read the
        // same to a person.
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "a value";
    }
}

bool load_floats(const json& v, float* out, size_t min_count, size_t max_count, LoadContext& ctx,
                 const std::string& path, const char* what) {
    // Everything is checked before the first write, so a failure leaves `out` untouched. `out`
    // needs room for max_count floats. With a range of 3 to 4, [1, 2, 3] fills three and leaves
    // out[3] as it was, and [1, "x", 3] writes nothing.
    bool ok = v.is_array() && v.size() >= min_count && v.size() <= max_count;
    if (ok)
        for (const json& item : v) ok = ok && item.is_number();
    if (!ok) {
        ctx.error(path, fmt::format("expected {}, got {}", what, brief_json(v)));
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<float>();
    return true;
}

namespace {

json save_arg(const ArgValue& arg, const OpInfo& op) {
    return std::visit(
        [&](const auto& a) -> json {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<A, Asset*>) return a ? json(a->name()) : json(nullptr);
            else if constexpr (std::is_same_v<A, Handle>) return save_reference(HandleTable::get(a));
            else if constexpr (std::is_same_v<A, int>) {
                // An enum argument is held as an int, so the name comes from the operation's enum.
                // A number without a name is saved as a number, which load_arg also accepts.
                if (op.enum_desc && !op.enum_desc->name_of(a).empty()) return std::string(op.enum_desc->name_of(a));
                return a;
            } else return a;
        },
        arg);
}

// Reads a binding's argument for `op`; references are resolved by the caller's deferred step.
bool load_arg(const OpInfo& op, const json& v, ArgValue& out, LoadContext& ctx, const std::string& path) {
    // A case that breaks out reaches the shared "takes X, got Y" error at the end. Cases with a
    // more exact message, or whose helper was given the path, return by themselves.
    switch (op.arg) {
        case ArgKind::None: return true;
        case ArgKind::Int: {
            int i = 0;
            FieldCodec<int>::load(i, v, ctx, path);
            out = i;
            // Whether the binding is kept depends on the value being a number; the codec is handed
            // ctx and path for its own checks.
            return v.is_number();
        }
        case ArgKind::Float:
            if (!v.is_number()) break;
            out = v.get<float>();
            return true;
        case ArgKind::Bool:
            if (!v.is_boolean()) break;
            out = v.get<bool>();
            return true;
        case ArgKind::String:
            if (!v.is_string()) break;
            out = v.get<std::string>();
            return true;
        case ArgKind::Enum:
            if (v.is_string()) {
                // The name becomes its index: with the names LOCKED and UNLOCKED, "UNLOCKED"
                // stores 1.
                if (auto value = op.enum_desc->value_of(v.get<std::string>())) {
                    out = *value;
                    return true;
                }
                ctx.error(path, fmt::format("'{}' is not a value of {}", v.get<std::string>(), op.enum_desc->type_name));
                return false;
            }
            if (v.is_number_integer()) {
                out = v.get<int>();
                return true;
            }
            break;
        case ArgKind::Object:
        case ArgKind::Component:
            // Null is a valid argument and gives an empty handle, unlike a reference that does not
            // resolve, which fails the binding.
            if (v.is_null()) {
                out = Handle{};
                return true;
            }
            if (!v.is_string()) break;
            if (Object* target = ctx.resolve(v.get<std::string>(), op.ref_type(), path)) {
                out = target->handle();
                return true;
            }
            return false;
        case ArgKind::Asset: {
            if (v.is_null()) {
                out = static_cast<Asset*>(nullptr);
                return true;
            }
            if (!v.is_string()) break;
            // Set beforehand so that there is a message even when the library or the type's loader
            // is absent and load_asset is not called.
            std::string problem = fmt::format("no {} asset '{}' here", op.arg_type, v.get<std::string>());
            const TypeInfo* wanted = op.ref_type();
            Asset* asset = ctx.assets() && wanted && wanted->load_asset
                               ? wanted->load_asset(*ctx.assets(), v.get<std::string>(), problem)
                               : nullptr;
            if (!asset) {
                ctx.error(path, problem);
                return false;
            }
            out = asset;
            return true;
        }
        case ArgKind::Other: break;
    }
    ctx.error(path, fmt::format("operation '{}' takes {}, got {}", op.name, op.arg_type, brief_json(v)));
    return false;
}

// Null, lists and objects count as None, so choose_op matches them to an overload without an
// argument.
ArgKind kind_of_json(const json& v) {
    if (v.is_boolean()) return ArgKind::Bool;
    if (v.is_number_integer()) return ArgKind::Int;
    if (v.is_number_float()) return ArgKind::Float;
    if (v.is_string()) return ArgKind::String;
    return ArgKind::None;
}

// Picks the overload of `name` that fits the binding's argument (by its declared "arg_type",
// or else by the JSON type of "arg").
const OpInfo* choose_op(const TypeInfo& type, const std::string& name, const json& binding) {
    auto ops = type.find_ops(name);
    // Dropping these first means a null result can stand for an unknown name as well as for one
    // that cannot be bound; the caller tells them apart.
    std::erase_if(ops, [](const OpInfo* op) { return !op->bindable; });
    if (ops.empty()) return nullptr;
    // A single candidate is returned without a look at the argument. If that does not fit,
    // load_arg can then say which type was expected.
    if (ops.size() == 1) return ops.front();
    // A declared "arg_type" is binding: without a match the result is null, not a guess from the
    // JSON value.
    if (binding.contains("arg_type") && binding["arg_type"].is_string()) {
        std::string wanted = binding["arg_type"].get<std::string>();
        for (const OpInfo* op : ops)
            if (op->arg_type == wanted || (wanted == "none" && op->arg == ArgKind::None)) return op;
        return nullptr;
    }
    ArgKind kind = binding.contains("arg") ? kind_of_json(binding["arg"]) : ArgKind::None;
    // Exact matches go first over all overloads. With one taking a float and one an int, 2 picks
    // the int one even if the float one is listed earlier; the looser rules below apply only when
    // nothing matched exactly.
    for (const OpInfo* op : ops)
        if (op->arg == kind) return op;
    // Numbers fit floats, strings fit enums and references.
    for (const OpInfo* op : ops) {
        if (kind == ArgKind::Int && op->arg == ArgKind::Float) return op;
        if (kind == ArgKind::String && (op->arg == ArgKind::Enum || op->arg == ArgKind::Object ||
                                        op->arg == ArgKind::Component || op->arg == ArgKind::Asset))
            return op;
    }
    return nullptr;
}

const TypeInfo& type_of_target(Object& target) {
    if (auto* c = dynamic_cast<Component*>(&target)) return c->type_info();
    return type_of<SceneObject>();
}

}  // namespace

json FieldCodec<EventList>::save(const EventList& list) {
    json out = json::array();
    for (const auto& b : list.bindings()) {
        json entry{{"target", save_reference(HandleTable::get(b.target))}, {"op", b.op ? b.op->name : ""}};
        // "arg" is written only for operations that take one, the same condition under which
        // load() asks for it.
        if (b.op && b.op->arg != ArgKind::None) entry["arg"] = save_arg(b.arg, *b.op);
        out.push_back(std::move(entry));
    }
    return out;
}

void FieldCodec<EventList>::load(EventList& f, const json& v, LoadContext& ctx, const std::string& path) {
    if (!v.is_array()) {
        ctx.error(path, fmt::format("expected a list of bindings, got {}", json_type_name(v)));
        return;
    }
    // Cleared only once the value is known to be a list, so a value of the wrong type leaves the
    // old bindings in place.
    f.bindings().clear();
    for (size_t i = 0; i < v.size(); ++i) {
        const json& b = v[i];
        std::string at = path + "/" + std::to_string(i);
        // The contains() tests must come before the lookups: operator[] on a const JSON object
        // requires the key to exist.
        if (!b.is_object() || !b.contains("target") || !b["target"].is_string() || !b.contains("op") ||
            !b["op"].is_string()) {
            ctx.error(at, "a binding needs \"target\" (\"object_id\" or \"object_id#Type\") and \"op\"");
            continue;
        }
        // Resolved once every object exists, in list order.
        ctx.defer([&f, &ctx, b, at] {
            Object* target = ctx.resolve(b["target"].get<std::string>(), nullptr, at + "/target");
            if (!target) return;
            const std::string name = b["op"].get<std::string>();
            const TypeInfo& type = type_of_target(*target);
            const OpInfo* op = choose_op(type, name, b);
            if (!op) {
                // choose_op gives null for several reasons, so the name is looked up again,
                // unbindable overloads included, to choose the message.
                auto all = type.find_ops(name);
                bool exists = !all.empty();
                bool any_bindable = std::any_of(all.begin(), all.end(), [](const OpInfo* o) { return o->bindable; });
                ctx.error(at + "/op", !exists ? fmt::format("{} has no operation '{}'", type.name, name)
                                      : !any_bindable
                                          ? fmt::format("operation '{}' of {} cannot be bound from scene data", name, type.name)
                                          : fmt::format("no overload of '{}' of {} takes this argument", name, type.name));
                return;
            }
            ArgValue arg;
            // An operation without an argument ignores an "arg" that is present. One that takes an
            // argument needs the key even for a null reference.
            if (op->arg != ArgKind::None) {
                if (!b.contains("arg")) {
                    ctx.error(at, fmt::format("operation '{}' needs an argument ({})", name, op->arg_type));
                    return;
                }
                if (!load_arg(*op, b["arg"], arg, ctx, at + "/arg")) return;
            }
            f.add_binding(*target, *op, std::move(arg));
        });
    }
}

void FieldCodec<EventList>::clone(const EventList& src, EventList& dst, const CloneMap& map) {
    dst.bindings().clear();
    for (const auto& b : src.bindings()) {
        EventList::Binding copy = b;
        // A live target is replaced by what the map returns, or by an empty handle when that is
        // null. The entry stays in the list either way, so order and count match the source, and
        // invoke() skips a binding whose target is not found.
        if (Object* target = HandleTable::get(b.target)) {
            Object* mapped = map.map(target);
            copy.target = mapped ? mapped->handle() : Handle{};
        }
        // An argument that refers to an object is remapped like the target. Other arguments stay
        // as copied, so an asset pointer is shared with the source.
        if (auto* h = std::get_if<Handle>(&copy.arg))
            if (Object* a = HandleTable::get(*h)) {
                Object* mapped = map.map(a);
                *h = mapped ? mapped->handle() : Handle{};
            }
        dst.bindings().push_back(std::move(copy));
    }
}

void load_record(const TypeInfo& info, void* self, const json& v, LoadContext& ctx, const std::string& path) {
    if (!v.is_object()) {
        ctx.error(path, fmt::format("expected a {} record (an object of fields), got {}", info.name, json_type_name(v)));
        return;
    }
    // Walks the keys of the JSON, not the fields of the type, so a field that is not mentioned
    // keeps the value it had. An unknown key is reported and the remaining ones still load.
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = info.find_field(it.key());
        if (!f)
            ctx.error(path + "/" + it.key(), fmt::format("{} has no field '{}'", info.name, it.key()));
        else
            f->load(self, it.value(), ctx, path + "/" + it.key());
    }
}

json save_record(const TypeInfo& info, const void* self) {
    json out = json::object();
    for (const FieldInfo* f : info.all_fields()) out[f->name] = f->save(self);
    return out;
}

// Both pointers must refer to objects of the type `info` describes; through void* nothing can
// check that.
void clone_record(const TypeInfo& info, const void* src, void* dst, const CloneMap& map) {
    for (const FieldInfo* f : info.all_fields()) f->clone(src, dst, map);
}

std::optional<std::string> locate_in_record(const TypeInfo& info, const void* self, const void* addr) {
    // The path grows from the inside out: if field `a` answers ".b", the result is ".a.b", and an
    // empty answer gives ".a". The first field that recognises the address ends the search.
    for (const FieldInfo* f : info.all_fields())
        if (auto inner = f->locate(self, addr)) return "." + f->name + *inner;
    return std::nullopt;
}

}  // namespace nw
