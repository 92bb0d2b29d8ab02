#pragma once
// The registry: what every component type (and every plain record kept in component data)
// says about itself: its scene-data fields with defaults, and its public operations. It is
// what loads scene data, resolves event-list bindings, delayed calls and messages by name,
// writes snapshots and prints `nightward describe`.
//
// A type describes itself next to its code, one line per field or operation:
//
//   class DoorMain : public nw::Component {
//       NW_COMPONENT(DoorMain)
//       ...
//   };
//   void DoorMain::describe(nw::Describe<DoorMain>& d) {
//       d.field("locked", &DoorMain::locked);   // default: the member initialiser
//       d.state("door_state", &DoorMain::door_state);
//       d.op("TryToClose", &DoorMain::TryToClose);
//   }

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/enum_info.h"
#include "platform/core/value.h"

namespace nw {

using json = nlohmann::json;

class Object;
class Component;
class LoadContext;
class CloneMap;
class AssetLibrary;
class Asset;
struct TypeInfo;

// One argument of an operation.
struct ParamInfo {
    ArgKind kind = ArgKind::Other;
    std::string type;                          // as OpInfo::arg_type
    const EnumDescription* enum_desc = nullptr;  // for ArgKind::Enum
    const TypeInfo* (*ref_type_of)() = nullptr;  // for references and assets
    const TypeInfo* ref_type() const { return ref_type_of ? ref_type_of() : nullptr; }
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::string arg_type;                     // "int", "LOCKED_STATUS", "SceneObject", ...
    std::vector<std::string> arg_types;       // every argument, for operations with several
    std::string result_type;                  // "void" for most
    const EnumDescription* enum_desc = nullptr;  // for ArgKind::Enum
    // For Component, Object and Asset arguments: the wanted type, looked up on first use (so
    // types that take each other as arguments can be described).
    const TypeInfo* (*ref_type_of)() = nullptr;
    const TypeInfo* ref_type() const { return ref_type_of ? ref_type_of() : nullptr; }
    bool bindable = false;   // scene data may bind it in event lists
    bool by_name = false;    // delayed calls and messages may reach it by name
    // Calls the operation on `self` (an object of the describing type); empty when the
    // operation cannot be called from data (several arguments, or unsupported ones).
    std::function<void(Object& self, const ArgValue& arg)> call;
    // Every argument, in order.
    std::vector<ParamInfo> params;
    // Calls the operation with one value per parameter and gives back its result as scene files
    // write values (null for void; a discarded value for a result that has no written form).
    // Empty when an argument is of a kind data cannot give. Timelines call through it.
    std::function<json(Object& self, std::span<const ArgValue> args)> invoke;
};

struct FieldInfo {
    std::string name;
    std::string type_name;
    bool state = false;  // run-time state rather than a designer setting
    json default_value;
    // `self` points to the object of the describing type: as Object* for objects and
    // components, as Asset* for assets, as the record itself for records.
    std::function<void(void* self)> apply_default;
    std::function<json(const void* self)> save;
    std::function<void(void* self, const json& value, LoadContext& ctx, const std::string& path)> load;
    std::function<void(const void* src, void* dst, const CloneMap& map)> clone;
    // Names the part of this field that holds the reference at `ref_address`, if any.
    std::function<std::optional<std::string>(const void* self, const void* ref_address)> locate;
};

// Something a type finds while the game runs instead of through a reference field, so the
// loader cannot check it: `nightward check` looks for it in every scene that has the type, and
// `nightward describe` lists it.
struct Reliance {
    enum class Kind {
        Instance,   // the class-wide instance of another type (`CommonScript.Instance`)
        Scene,      // a scene it loads by that name
        SceneField, // the scene its string field `name` names (empty: none)
    };
    Kind kind = Kind::Instance;
    std::string name;  // Instance: the type's name; Scene: the scene; SceneField: the field
    // Instance: the type whose component provides it, looked up on first use.
    const TypeInfo* (*provider)() = nullptr;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    bool is_component = false;
    std::function<std::unique_ptr<Component>()> create;  // components only
    // Assets only: their folder under content/assets, and a load by name from a library.
    std::string asset_folder;
    // nullptr with `problem` set when the asset is missing or unusable.
    std::function<Asset*(AssetLibrary& library, std::string_view name, std::string& problem)> load_asset;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<Reliance> relies_on;

    // Looks in this type and its bases.
    const FieldInfo* find_field(std::string_view field_name) const;
    std::vector<const OpInfo*> find_ops(std::string_view op_name) const;
    // The operation of that name whose argument fits `kind` (None accepts only no-argument ones).
    const OpInfo* find_op(std::string_view op_name, ArgKind kind) const;
    bool is_a(const TypeInfo& other) const;
    // Every field of this type, bases first.
    std::vector<const FieldInfo*> all_fields() const;
    std::vector<const OpInfo*> all_ops() const;
    std::vector<const Reliance*> all_reliances() const;
    void apply_defaults(void* self) const;
};

class Registry {
public:
    static Registry& instance();

    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> types() const;  // sorted by name
    TypeInfo& add(std::type_index cpp_type, std::string_view name);
    const TypeInfo* find(std::type_index cpp_type) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> by_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

template <class T>
class Describe;

// The description of T, built on first use by T::describe.
template <class T>
const TypeInfo& type_of();

// Where references are resolved while a scene or prefab loads. The scene loader implements it.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // One problem in the data, at a JSON path ("/objects/3/components/0/locked").
    virtual void error(std::string_view path, std::string_view message) = 0;
    // Runs `fn` once every object of the load exists (references need their targets).
    virtual void defer(std::function<void()> fn) = 0;
    // Inside deferred work: the object (component_type == nullptr) or the component of that
    // type that `text` names, or nullptr after an error line. "null" or "" name nothing.
    virtual Object* resolve(std::string_view text, const TypeInfo* component_type, std::string_view path) = 0;
    // The description for a scene-data type name ("DoorMain"), or nullptr.
    virtual const TypeInfo* component_type(std::string_view name) { return Registry::instance().find(name); }
    // Where asset references ("clip": "door_open") are looked up; nullptr where there is none.
    virtual AssetLibrary* assets() { return nullptr; }
};

// Maps originals to their copies while a template is copied; targets outside the copy map
// to themselves.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    virtual Object* map(Object* original) const = 0;
};

// How a reference is written in snapshots: {"object": id} or {"object": id, "component": "Type"}.
json save_reference(const Object* target);

}  // namespace nw
