#pragma once
// What one scene load shares while it builds (the problem count, the deferred reference work,
// the loaded objects by id) and the LoadContext of each file, or prefab instance, that it
// reads: problems are named by that file, and references resolve from that place.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace nw {

class SceneObject;
class Component;

// "Type" or "Type[1]": a component type and which one of that type (0 = the first).
struct TypeIndex {
    std::string_view type_name;
    size_t index = 0;
};
std::optional<TypeIndex> parse_type_index(std::string_view text);

// "door_a", "door_a#DoorMain" or "door_a#DoorMain[1]".
struct ReferenceText {
    std::string_view object_id;
    std::optional<TypeIndex> component;  // absent: the object itself
};
std::optional<ReferenceText> parse_reference(std::string_view text);

// Keys starting with "//" are comments in scene and prefab files.
inline bool is_comment_key(std::string_view key) { return key.starts_with("//"); }

// False with `problem` ("not JSON: parse error at line 3, column 5: ...") when `text` is not JSON.
bool parse_json(std::string_view text, json& out, std::string& problem);

// The ids of the scene, or of one prefab instance: an id written in the file maps to a full
// id; the prefab's root takes the instance's own id, the others are "<instance>/<id>".
struct IdScope {
    std::string prefix;   // the instance's full id; empty for the scene
    std::string root_id;  // the prefab root's id as written in the prefab
    const IdScope* outer = nullptr;

    std::string full_id(std::string_view local) const;
};

// The first (index 0), second, ... live component of `type` or a subtype on `object`.
Component* nth_component(const SceneObject& object, const TypeInfo& type, size_t index);

class FileContext;

class LoadState {
public:
    explicit LoadState(AssetLibrary* assets = nullptr) : assets_(assets) {}
    void report(LogLevel level, const std::string& line);
    AssetLibrary* assets() const { return assets_; }
    int problems() const { return problems_; }

    void defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
    // Runs the deferred work in the order it was queued (work queued meanwhile runs too).
    void run_deferred();

    // False when the id is taken.
    bool add_object(const std::string& full_id, SceneObject& object);
    bool has_object(const std::string& full_id) const { return objects_.count(full_id) > 0; }
    // `id` as written in `scope`: that scope's objects first, then each enclosing one's.
    SceneObject* find_object(std::string_view id, const IdScope& scope) const;

    // Kept for the whole load: deferred work refers to them.
    const IdScope& add_scope(IdScope scope);
    FileContext& add_context(std::string file_name, std::string instance_chain, const IdScope& scope);

private:
    AssetLibrary* assets_;
    int problems_ = 0;
    std::vector<std::function<void()>> deferred_;
    std::unordered_map<std::string, SceneObject*> objects_;
    std::deque<IdScope> scopes_;
    std::deque<std::unique_ptr<FileContext>> contexts_;
};

// The scene file, or one prefab instance's copy of a prefab file.
class FileContext : public LoadContext {
public:
    // `instance_chain` names where the instance is written: "instance at Demo.json: /objects/3",
    // with the enclosing instances after it; empty for the scene file.
    FileContext(LoadState& state, std::string file_name, std::string instance_chain, const IdScope& scope);

    void error(std::string_view path, std::string_view message) override;
    void warning(std::string_view path, std::string_view message);
    void defer(std::function<void()> fn) override { state_.defer(std::move(fn)); }
    Object* resolve(std::string_view text, const TypeInfo* component_type, std::string_view path) override;
    AssetLibrary* assets() override { return state_.assets(); }

    // As resolve, but the problem is handed back instead of reported.
    Object* find(std::string_view text, const TypeInfo* component_type, std::string& problem);

    const std::string& file_name() const { return file_name_; }
    const IdScope& scope() const { return scope_; }
    LoadState& state() const { return state_; }
    // The chain for an instance written at `path` of this file.
    std::string chain_at(std::string_view path) const;

private:
    void write(LogLevel level, std::string_view path, std::string_view message);

    LoadState& state_;
    std::string file_name_;
    std::string instance_chain_;
    const IdScope& scope_;
};

}  // namespace nw
