/*
 * Examines content that can load without complaint and reports what it finds purely as log lines,
 * so a caller learns the outcome from its log sink and not from a return value. One entry point
 * reads the build and demo lists as raw JSON and compares them with the scene files on disk; the
 * other inspects a loaded scene. The scene checks work through the type registry: door flaps are
 * read from a field's saved JSON, and reliances are matched against a snapshot of the scene's live
 * components. Objects that survived from an earlier scene still count as providers there, but get
 * no findings of their own.
 */
#include "check_lints.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace nw::cli {

namespace {

// Scene ids are preferred in messages; an object without one is shown by its name.
std::string object_label(const SceneObject& o) { return o.scene_id().empty() ? o.name() : o.scene_id(); }

// Looks at the object's own enabled, non-trigger colliders first, then recurses into its children.
// A child that is switched off is passed over with everything below it, but the active state of
// the object first asked about is not looked at.
bool has_solid_collider(const SceneObject& o) {
    for (const auto& c : o.all_components())
        if (const auto* collider = dynamic_cast<const Collider*>(c.get());
            collider && collider->enabled() && !collider->is_trigger())
            return true;
    return std::any_of(o.children().begin(), o.children().end(),
                       [](const SceneObject* child) { return child->active_self() && has_solid_collider(*child); });
}

// A linear search that passes over destroyed objects still in the scene's list, so null means that
// no object with this id is left.
const SceneObject* object_with_id(const Scene& scene, int instance_id) {
    for (const auto& o : scene.objects())
        if (o->instance_id() == instance_id && !o->destroyed()) return o.get();
    return nullptr;
}

// The flaps a door names, by the references its "door_flaps" field holds.
std::vector<const SceneObject*> flaps_of(const Scene& scene, const Component& door, const FieldInfo& field) {
    std::vector<const SceneObject*> out;
    // The field is read through its saved JSON form, an array whose entries carry the flap's
    // instance id under "object". Entries of another shape, and ids that match no remaining
    // object, are left out, so an empty slot yields no flap and no warning here.
    const nlohmann::json refs = field.save(static_cast<const Object*>(&door));
    if (!refs.is_array()) return out;
    for (const auto& ref : refs)
        if (ref.is_object() && ref.contains("object"))
            if (const SceneObject* flap = object_with_id(scene, ref["object"].get<int>())) out.push_back(flap);
    return out;
}

// The door type and its field are looked up by name at run time. If either name is not registered
// the check ends without a line, so renaming the type or the field in the game means changing the
// strings here too.
void check_door_flaps(const Scene& scene, const std::string& file, const std::set<int>& checked_before) {
    const TypeInfo* door_type = Registry::instance().find("DoorMain");
    const FieldInfo* flaps_field = door_type ? door_type->find_field("door_flaps") : nullptr;
    if (!flaps_field) return;
    for (const auto& o : scene.objects()) {
        if (o->destroyed() || checked_before.contains(o->instance_id())) continue;
        for (const auto& c : o->all_components()) {
            // door_type cannot be null here, since flaps_field could only be found through it.
            if (!c->type_info().is_a(*door_type)) continue;
            // Each bare flap gets its own warning, so a door with two of them gives two lines.
            for (const SceneObject* flap : flaps_of(scene, *c, *flaps_field))
                if (!has_solid_collider(*flap))
                    log::warningf("{}: door '{}': flap '{}' has no solid collider, so a player walks through the "
                                  "closed door",
                                  file, object_label(*o), object_label(*flap));
        }
    }
}

// What a scene offers to types that find things while running: its live components, on
// inactive objects too (they may be switched on before they are needed).
std::vector<const Component*> live_components(const Scene& scene) {
    // These pointers are borrowed from the scene and hold only while its objects and components
    // stay in place.
    std::vector<const Component*> out;
    for (const auto& o : scene.objects()) {
        if (o->destroyed()) continue;
        for (const auto& c : o->all_components())
            if (c->alive()) out.push_back(c.get());
    }
    return out;
}

// Why the reliance `r` of `c` is not met in this scene (and whether that is an error), or
// nullopt when it is.
struct Unmet {
    // Chooses the log level in check_reliances: an error line when true, a warning otherwise.
    bool error = false;
    std::string key;  // findings with one key are one line
    std::string text;
};

std::optional<Unmet> unmet(const Reliance& r, const Component& c, const std::vector<const Component*>& present,
                           const std::vector<std::string>& build_scenes) {
    const TypeInfo& type = c.type_info();
    const auto listed = [&](const std::string& scene) {
        return std::find(build_scenes.begin(), build_scenes.end(), scene) != build_scenes.end();
    };
    // The first kind is answered from the components present, the other two from the build list. A
    // kind without a case here would fall through to the end and count as met.
    switch (r.kind) {
        case Reliance::Kind::Instance: {
            const TypeInfo* provider = r.provider();
            // `present` includes survivors of earlier scenes, so an instance carried over from one
            // satisfies this scene as well.
            const bool found = std::any_of(present.begin(), present.end(),
                                           [&](const Component* other) { return other->type_info().is_a(*provider); });
            if (found) return std::nullopt;
            return Unmet{false, r.name, fmt::format("uses {}.Instance, and the scene has no {}", r.name, provider->name)};
        }
        case Reliance::Kind::Scene:
            if (listed(r.name)) return std::nullopt;
            return Unmet{true, r.name, fmt::format("loads the scene '{}', which is not in the build list", r.name)};
        case Reliance::Kind::SceneField: {
            // Unlike a fixed scene name, this one is the component's own value, so two objects of
            // one type can give different answers.
            const FieldInfo* f = type.find_field(r.name);
            const json value = f ? f->save(static_cast<const Object*>(&c)) : json();
            // An unknown field, a value that is not a string and an empty name all count as met;
            // only a name that is filled in and not listed is a finding.
            if (!value.is_string() || value.get<std::string>().empty() || listed(value.get<std::string>()))
                return std::nullopt;
            const std::string scene = value.get<std::string>();
            // The value is part of the key so that different wrong scenes stay separate lines: a
            // field "next" holding "Hall" on one object and "Attic" on another gives the keys
            // "next=Hall" and "next=Attic".
            return Unmet{true, r.name + "=" + scene,
                         fmt::format("has {} '{}', which is not a scene of the build list", r.name, scene)};
        }
    }
    return std::nullopt;
}

// Each type's reliances the scene does not meet: one line per type and reliance, naming the
// first object that has the type and how many more do.
void check_reliances(const Scene& scene, const std::string& file, const std::vector<std::string>& build_scenes,
                     const std::set<int>& checked_before) {
    const std::vector<const Component*> present = live_components(scene);
    // One output line in the making. `first` labels the object met first, and `more` counts the
    // further components with the same type and key.
    struct Finding {
        Unmet what;
        std::string type;
        std::string first;
        int more = 0;
    };
    std::vector<Finding> findings;
    for (const Component* c : present) {
        // Survivors are skipped as subjects only; they remain in `present` and can still meet the
        // needs of others.
        if (checked_before.contains(c->object().instance_id())) continue;
        const TypeInfo& type = c->type_info();
        for (const Reliance* r : type.all_reliances()) {
            auto why = unmet(*r, *c, present, build_scenes);
            if (!why) continue;
            const std::string key = type.name + "|" + why->key;
            // Findings stay in a vector, searched in full, so the lines come out in the order the
            // scene's objects raised them. If three components of a type lack the same thing, the
            // first adds the finding and the next two raise `more` to 2.
            auto same = std::find_if(findings.begin(), findings.end(),
                                     [&](const Finding& f) { return f.type + "|" + f.what.key == key; });
            if (same != findings.end()) {
                ++same->more;
                continue;
            }
            findings.push_back({std::move(*why), type.name, object_label(c->object())});
        }
    }
    // Printing waits until all components have been seen, because only then is the "(and 2 more)"
    // part known.
    for (const Finding& f : findings) {
        const std::string who = fmt::format("{}: {} on '{}'{}", file, f.type, f.first,
                                            f.more ? fmt::format(" (and {} more)", f.more) : "");
        if (f.what.error) log::errorf("{} {}", who, f.what.text);
        else log::warningf("{} {}", who, f.what.text);
    }
}

}  // namespace

void check_build_list(const std::filesystem::path& content_dir) {
    namespace fs = std::filesystem;
    const fs::path path = content_dir / "build.json";
    std::string text, problem;
    nlohmann::json doc;
    // The order of these tests matters: the text must be read before it is parsed, and the
    // document must be an object holding "scenes" before that entry is indexed.
    if (!read_text_file(path, text, problem) || !parse_json_limited(text, doc, problem) || !doc.is_object() ||
        !doc.contains("scenes") || !doc["scenes"].is_array())
        return;  // the engine reports a build list it cannot read
    const nlohmann::json& list = doc["scenes"];
    if (list.empty()) log::errorf("{}: /scenes: the build list is empty, so the game has no scene to start", path.string());
    // Maps each name to the position where it first stands. The demos are merged in further down,
    // and from then on it serves only to tell whether a scene file is named anywhere.
    std::map<std::string, size_t> first_at;
    for (size_t i = 0; i < list.size(); ++i) {
        // An entry that is not a string is passed over but still uses up its index, so the
        // positions in the messages match the file.
        if (!list[i].is_string()) continue;
        const std::string name = list[i].get<std::string>();
        // emplace leaves an existing entry alone, so every repeat points back to the first
        // position. In the list a, b, a the entry at 2 is reported as already at position 0.
        if (auto [it, fresh] = first_at.emplace(name, i); !fresh)
            log::errorf("{}: /scenes/{}: '{}' is already at build position {}", path.string(), i, name, it->second);
    }
    std::error_code ec;
    // The demo list: scenes the tools run by name; none of them may also be a game scene.
    const fs::path demos_path = content_dir / "demos.json";
    nlohmann::json demos;
    // The demo list is optional: if it is absent or cannot be used, this block is skipped without
    // a line from here.
    if (fs::exists(demos_path, ec) && read_text_file(demos_path, text, problem) &&
        parse_json_limited(text, demos, problem) && demos.is_object() && demos.contains("scenes") &&
        demos["scenes"].is_array()) {
        // Kept apart from first_at while the list is read, so that a clash with a game scene and a
        // demo named twice get different messages.
        std::map<std::string, size_t> demo_at;
        for (size_t i = 0; i < demos["scenes"].size(); ++i) {
            if (!demos["scenes"][i].is_string()) continue;
            const std::string name = demos["scenes"][i].get<std::string>();
            if (auto at = first_at.find(name); at != first_at.end())
                log::errorf("{}: /scenes/{}: '{}' is a game scene (build position {}), not a demo", demos_path.string(),
                            i, name, at->second);
            else if (auto [it, fresh] = demo_at.emplace(name, i); !fresh)
                log::errorf("{}: /scenes/{}: '{}' is already demo {}", demos_path.string(), i, name, it->second);
        }
        for (const auto& [name, i] : demo_at) first_at.emplace(name, i);
    }
    std::vector<fs::path> files;
    // With an error code the iterator does not throw: a missing scenes folder sets `ec` and the
    // loop body never runs.
    for (auto it = fs::directory_iterator(content_dir / "scenes", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified; sorting gives the warnings the same order on every run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        if (!first_at.contains(file.stem().string()))
            log::warningf("{}: the scene '{}' is not in the build list ({}) nor a demo ({}), so nothing ever loads it",
                          file.filename().string(), file.stem().string(), path.filename().string(),
                          demos_path.filename().string());
}

// The ids of this scene's own objects must go into `checked_before` only after this call, as
// run_check does. Added earlier, they would make both checks skip every object.
void check_scene(const Scene& scene, const std::string& file_name, const std::vector<std::string>& build_scenes,
                 const std::set<int>& checked_before) {
    check_door_flaps(scene, file_name, checked_before);
    check_reliances(scene, file_name, build_scenes, checked_before);
}

}  // namespace nw::cli
