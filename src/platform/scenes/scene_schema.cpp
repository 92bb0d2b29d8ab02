/*
 * Builds a JSON Schema for scene and prefab files from the types and enums registered at the time
 * of the call. scene_file_schema fills one table, `defs`, and the helpers point into it by name
 * through def_ref, so a name made in value_schema must match the key stored there, such as "enum."
 * or "record." plus the type name. A reference is only text, so it may be written before its
 * definition is stored.
 */
#include "platform/scenes/scene_schema.h"

#include <string>
#include <string_view>

#include "platform/core/describe_types.h"
#include "platform/core/enum_info.h"
#include "platform/core/registry.h"

namespace nw {

namespace {

using json = nlohmann::json;

json def_ref(std::string_view def) { return {{"$ref", "#/$defs/" + std::string(def)}}; }

json numbers(int min_items, int max_items) {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", min_items}, {"maxItems", max_items}};
}

// Keys starting with "//" are comments anywhere in a file.
json comments() { return {{"^//", json::object()}}; }

// additionalProperties covers only names matched by neither of the two lists before it, so comment
// keys pass while a misspelt key fails.
json closed_object(json properties) {
    return {{"type", "object"},
            {"properties", std::move(properties)},
            {"patternProperties", comments()},
            {"additionalProperties", false}};
}

// The schema of one field's value, from the type name `describe` gives it.
json value_schema(std::string_view type) {
    // "list of " has 8 characters, so "list of Vec3" leaves "Vec3" and gives an array of
    // three-number arrays. The call is recursive, so lists of lists work too.
    if (type.starts_with("list of ")) return {{"type", "array"}, {"items", value_schema(type.substr(8))}};
    if (type == "int") return {{"type", "integer"}};
    if (type == "uint8") return {{"type", "integer"}, {"minimum", 0}, {"maximum", 255}};
    if (type == "float") return {{"type", "number"}};
    if (type == "bool") return {{"type", "boolean"}};
    if (type == "string") return {{"type", "string"}};
    if (type == "Vec2") return numbers(2, 2);
    if (type == "Vec3" || type == "Rotation") return numbers(3, 3);
    if (type == "Color") return numbers(3, 4);
    if (type == "EventList") return def_ref("event_list");
    if (type.starts_with("Ref<")) return def_ref("reference");
    if (type.starts_with("Asset<")) return {{"type", {"string", "null"}}};
    for (const EnumDescription* e : known_enums())
        if (e->type_name == type) return def_ref("enum." + std::string(type));
    if (const TypeInfo* record = Registry::instance().find(type); record && !record->is_component)
        return def_ref("record." + std::string(type));
    return json::object();  // a kind with its own codec: the loader checks it
}

// Adds to the `properties` passed in, replacing an entry of the same name. State fields are left
// out, so a closed object rejects them as unknown keys.
json fields_of(const TypeInfo& type, json properties) {
    for (const FieldInfo* f : type.all_fields())
        if (!f->state) properties[f->name] = value_schema(f->type_name);
    return properties;
}

// A component entry named by "component" (`by_component`) or by "type". A type with a field of
// its own called "type" sets that field only when it is named by "component".
json component_schema(const TypeInfo& type, bool by_component) {
    json props = fields_of(type, {{"enabled", {{"type", "boolean"}}}});
    // Set after the fields, so the type's name wins over a field with the same key. In the
    // "component" form a field called "type" keeps its own schema.
    if (by_component)
        props["component"] = {{"const", type.name}};
    else
        props["type"] = {{"const", type.name}};
    return closed_object(std::move(props));
}

// Adds the keys that objects, instances and overrides share, so the three stay alike.
json placement(json props) {
    props["name"] = {{"type", "string"}};
    props["tag"] = {{"type", "string"}};
    props["layer"] = {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}};
    props["active"] = {{"type", "boolean"}};
    props["position"] = numbers(3, 3);
    props["euler"] = numbers(3, 3);
    props["scale"] = numbers(3, 3);
    return props;
}

}  // namespace

json scene_file_schema() {
    json defs = json::object();
    defs["reference"] = {{"type", {"string", "null"}}};
    defs["binding"] = closed_object({{"target", def_ref("reference")},
                                     {"op", {{"type", "string"}, {"minLength", 1}}},
                                     {"arg", json::object()},
                                     {"arg_type", {{"type", "string"}}}});
    defs["binding"]["required"] = {"target", "op"};
    defs["event_list"] = {{"type", "array"}, {"items", def_ref("binding")}};

    for (const EnumDescription* e : known_enums()) {
        json names = json::array();
        for (std::string_view n : e->names) names.push_back(std::string(n));
        // An enum value may be a name or a number: with three names, the integers 0 to 2 pass.
        const int count = static_cast<int>(e->names.size());
        defs["enum." + std::string(e->type_name)] = {
            {"anyOf", {{{"enum", names}}, {{"type", "integer"}, {"minimum", 0}, {"maximum", count - 1}}}}};
    }

    // Each component entry must match its type's schema; the choice is made by the name.
    json names = json::array();
    json choices = json::array();
    for (const TypeInfo* type : Registry::instance().types()) {
        if (std::string_view(type_kind_name(*type)) != "component" || !type->is_component) {
            if (std::string_view(type_kind_name(*type)) == "record" && type->asset_folder.empty())
                defs["record." + type->name] = closed_object(fields_of(*type, json::object()));
            continue;
        }
        // A type without a create function is left out of `names` too, so an entry naming it fails
        // the schema.
        if (!type->create) continue;
        defs["component." + type->name] = component_schema(*type, true);
        defs["component." + type->name + ".by_type"] = component_schema(*type, false);
        names.push_back(type->name);
        for (const char* key : {"component", "type"}) {
            const bool by_component = std::string_view(key) == "component";
            json when = {{"required", {key}}, {"properties", {{key, {{"const", type->name}}}}}};
            // When both keys are present, "component" names the type and "type" may be a field.
            // Without this condition {"component": "Door", "type": "Lamp"} would have to satisfy
            // the schemas of both Door and Lamp.
            if (!by_component) when["not"] = {{"required", {"component"}}};
            choices.push_back({{"if", when}, {"then", def_ref("component." + type->name + (by_component ? "" : ".by_type"))}});
        }
    }
    // anyOf asks for at least one of the two keys. "type" is checked against the known names only
    // when "component" is absent, as it may otherwise hold a field's value. The pairs in allOf
    // then apply the schema of the type named.
    defs["component"] = {{"type", "object"},
                         {"anyOf", {{{"required", {"type"}}}, {{"required", {"component"}}}}},
                         {"properties", {{"component", {{"enum", names}}}}},
                         {"if", {{"not", {{"required", {"component"}}}}}},
                         {"then", {{"properties", {{"type", {{"enum", names}}}}}}},
                         {"allOf", std::move(choices)}};

    // The id rules match read_id: not empty and without '#'.
    json object_props = placement({{"id", {{"type", "string"}, {"minLength", 1}, {"pattern", "^[^#]*$"}}},
                                   {"parent", {{"type", "string"}}},
                                   {"components", {{"type", "array"}, {"items", def_ref("component")}}},
                                   {"children", {{"type", "array"}, {"items", def_ref("object")}}}});
    defs["object"] = closed_object(std::move(object_props));
    defs["object"]["required"] = {"id"};

    json override_props = placement({{"components", {{"type", "object"}, {"additionalProperties", {{"type", "object"}}}}},
                                     {"add_components", {{"type", "array"}, {"items", def_ref("component")}}}});
    defs["override"] = closed_object(std::move(override_props));
    json instance_props = placement({{"prefab", {{"type", "string"}, {"pattern", "^[A-Za-z0-9_-]+$"}}},
                                     {"id", {{"type", "string"}, {"minLength", 1}, {"pattern", "^[^#]*$"}}},
                                     {"parent", {{"type", "string"}}},
                                     {"overrides", {{"type", "object"}, {"additionalProperties", def_ref("override")}}}});
    defs["instance"] = closed_object(std::move(instance_props));
    defs["instance"]["required"] = {"prefab", "id"};
    // Makes the same choice as build_list in the loader: a "prefab" key makes the entry an
    // instance, whatever else it holds.
    defs["entry"] = {{"if", {{"required", {"prefab"}}}}, {"then", def_ref("instance")}, {"else", def_ref("object")}};

    json schema = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                   {"title", "Nightward scene or prefab file"},
                   {"description", "Made by `nightward schema` from the registered types; see docs/scene-files.md"}};
    // Both "scene" and "prefab" are allowed, since one schema serves both kinds of file; only
    // "objects" is required.
    json top = closed_object({{"$schema", {{"type", "string"}}},
                              {"scene", {{"type", "string"}}},
                              {"prefab", {{"type", "string"}}},
                              {"objects", {{"type", "array"}, {"items", def_ref("entry")}}}});
    // The header and `top` have no key in common, so the merge overwrites nothing.
    schema.update(top);
    schema["required"] = {"objects"};
    schema["$defs"] = std::move(defs);
    return schema;
}

}  // namespace nw
