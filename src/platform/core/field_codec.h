/*
 * Converts the data fields of components and records between memory and JSON, copies them from a
 * template, and turns the address of something inside a field into a path. The codec is chosen at
 * compile time from the field's type; lists and records hand their parts on to other codecs. A
 * load returns no status: problems go to the LoadContext together with the JSON path. References
 * are filled in later through ctx.defer, so a loaded field has to stay at its address until that
 * deferred work has run. Copying passes a CloneMap down to the references, which may need a
 * different target in the copy.
 */
#pragma once
// FieldCodec<F>: how one field type is read from scene data, written to snapshots, copied with
// a template and named in `describe`. A field of a type without a codec does not compile.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "platform/core/asset_library.h"
#include "platform/core/json_read.h"
#include "platform/core/color.h"
#include "platform/core/enum_info.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace nw {

class SceneObject;

template <class F, class Enable = void>
struct FieldCodec;  // no codec for this field type

// Defaults shared by plain value codecs.
template <class F>
struct ValueCodecBase {
    // Plain values hold no pointer to another object, so the CloneMap is ignored and assignment is
    // enough. A codec that has more to do hides these functions with its own static ones, as
    // AssetRef does with locate.
    static void clone(const F& src, F& dst, const CloneMap&) { dst = src; }
    // Answers "not found" for any address, so a list of plain values also never reports a match.
    static std::optional<std::string> locate(const F&, const void*) { return std::nullopt; }
};

std::string json_type_name(const json& value);

template <>
struct FieldCodec<int> : ValueCodecBase<int> {
    static std::string type_name() { return "int"; }
    static json save(int v) { return v; }
    // On an error the field keeps the value it had; the other scalar codecs below do the same.
    // Whole numbers written as floats are accepted: 3.0 loads as 3, while 3.5 is reported.
    static void load(int& f, const json& v, LoadContext& ctx, const std::string& path) {
        if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int>::max())
            f = v.get<int>();
        else if (v.is_number_float() && std::trunc(v.get<double>()) == v.get<double>() &&
                 std::abs(v.get<double>()) < 2147483648.0)
            f = static_cast<int>(v.get<double>());
        else
            ctx.error(path, fmt::format("expected an int, got {}", json_type_name(v)));
    }
};

// Small unsigned sizes (text sizes, display seconds) in scene data: 0 to 255.
template <>
struct FieldCodec<std::uint8_t> : ValueCodecBase<std::uint8_t> {
    static std::string type_name() { return "uint8"; }
    static json save(std::uint8_t v) { return static_cast<int>(v); }
    // Stricter than the int codec: 12 loads, but 12.0 is an error because it is stored as a float.
    // The message quotes the value itself, so 300 is shown as 300 and not just as a number.
    static void load(std::uint8_t& f, const json& v, LoadContext& ctx, const std::string& path) {
        if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 255)
            f = static_cast<std::uint8_t>(v.get<int>());
        else
            ctx.error(path, fmt::format("expected a whole number from 0 to 255, got {}", brief_json(v)));
    }
};

template <>
struct FieldCodec<float> : ValueCodecBase<float> {
    static std::string type_name() { return "float"; }
    // JSON has no notation for NaN or infinity, so these are written as null. Loading that null is
    // an error and not a zero, since load takes numbers only.
    static json save(float v) { return std::isfinite(v) ? json(v) : json(nullptr); }
    static void load(float& f, const json& v, LoadContext& ctx, const std::string& path) {
        if (v.is_number())
            f = v.get<float>();
        else
            ctx.error(path, fmt::format("expected a number, got {}", json_type_name(v)));
    }
};

template <>
struct FieldCodec<bool> : ValueCodecBase<bool> {
    static std::string type_name() { return "bool"; }
    static json save(bool v) { return v; }
    static void load(bool& f, const json& v, LoadContext& ctx, const std::string& path) {
        if (v.is_boolean())
            f = v.get<bool>();
        else
            ctx.error(path, fmt::format("expected true or false, got {}", json_type_name(v)));
    }
};

template <>
struct FieldCodec<std::string> : ValueCodecBase<std::string> {
    static std::string type_name() { return "string"; }
    static json save(const std::string& v) { return v; }
    // An empty text is a valid value; null is not, and is reported like any other wrong type.
    static void load(std::string& f, const json& v, LoadContext& ctx, const std::string& path) {
        if (v.is_string())
            f = v.get<std::string>();
        else
            ctx.error(path, fmt::format("expected a string, got {}", json_type_name(v)));
    }
};

// Enums by name ("LOCKED") or by number (0).
template <NamedEnum E>
struct FieldCodec<E> : ValueCodecBase<E> {
    static std::string type_name() { return std::string(enum_description<E>().type_name); }
    // A value without a name is written as its number, so that it is still visible in the
    // snapshot.
    static json save(E v) {
        auto name = enum_name(v);
        return name.empty() ? json(static_cast<int>(v)) : json(std::string(name));
    }
    // Numbers are checked against the count of names: with three names 0, 1 and 2 load, while 3 is
    // an error. The range test comes before the cast, because static_cast would accept a number
    // that stands for no enumerator.
    static void load(E& f, const json& v, LoadContext& ctx, const std::string& path) {
        const EnumDescription& d = enum_description<E>();
        if (v.is_string()) {
            if (auto value = d.value_of(v.get<std::string>()))
                f = static_cast<E>(*value);
            else
                ctx.error(path, fmt::format("'{}' is not a value of {}", v.get<std::string>(), d.type_name));
        } else if (v.is_number_integer() && v.get<int64_t>() >= 0 &&
                   v.get<int64_t>() < static_cast<int64_t>(d.names.size())) {
            f = static_cast<E>(v.get<int>());
        } else {
            ctx.error(path, fmt::format("expected a name or number of {}, got {}", d.type_name, brief_json(v)));
        }
    }
};

// Fixed-size float tuples: [x, y, z], [x, y], [r, g, b(, a)].
bool load_floats(const json& v, float* out, size_t min_count, size_t max_count, LoadContext& ctx,
                 const std::string& path, const char* what);

template <>
struct FieldCodec<Vec3> : ValueCodecBase<Vec3> {
    static std::string type_name() { return "Vec3"; }
    static json save(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
    // The numbers go to a local array first, so a bad list leaves the field as it was. The array
    // has no initial values and may be read only after load_floats has returned true.
    static void load(Vec3& f, const json& v, LoadContext& ctx, const std::string& path) {
        float a[3];
        if (load_floats(v, a, 3, 3, ctx, path, "[x, y, z]")) f = {a[0], a[1], a[2]};
    }
};

template <>
struct FieldCodec<Vec2> : ValueCodecBase<Vec2> {
    static std::string type_name() { return "Vec2"; }
    static json save(const Vec2& v) { return json::array({v.x, v.y}); }
    static void load(Vec2& f, const json& v, LoadContext& ctx, const std::string& path) {
        float a[2];
        if (load_floats(v, a, 2, 2, ctx, path, "[x, y]")) f = {a[0], a[1]};
    }
};

template <>
struct FieldCodec<Color> : ValueCodecBase<Color> {
    static std::string type_name() { return "Color"; }
    static json save(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
    static void load(Color& f, const json& v, LoadContext& ctx, const std::string& path) {
        // Alpha starts at 1 because the fourth number is optional: [0.2, 0.4, 0.6] gives the color
        // 0.2, 0.4, 0.6, 1.
        float a[4] = {0, 0, 0, 1};
        if (load_floats(v, a, 3, 4, ctx, path, "[r, g, b] or [r, g, b, a]")) f = {a[0], a[1], a[2], a[3]};
    }
};

// Quaternion fields are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> : ValueCodecBase<Quat> {
    static std::string type_name() { return "Rotation"; }
    // Only the quaternion is stored, not the angles it was loaded from. Several sets of angles
    // describe the same rotation, so the saved ones may differ from those in the scene data.
    static json save(const Quat& q) {
        Vec3 e = q.to_euler();
        return json::array({e.x, e.y, e.z});
    }
    static void load(Quat& f, const json& v, LoadContext& ctx, const std::string& path) {
        float a[3];
        if (load_floats(v, a, 3, 3, ctx, path, "Euler angles [x, y, z]")) f = Quat::from_euler({a[0], a[1], a[2]});
    }
};

// References to objects ("door_a") or components ("door_a#DoorMain").
// What a reference must name: SceneObject's description asks for the object itself.
template <class T>
const TypeInfo* component_type_for_ref() {
    return &type_of<T>();
}

// By the type's own name, not its description: two types that refer to each other (a door and
// its flaps) must be describable without waiting for each other.
template <class T>
std::string ref_type_name() {
    return std::string(T::type_name);
}

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string type_name() { return "Ref<" + ref_type_name<T>() + ">"; }
    static json save(const Ref<T>& r) { return save_reference(r.get()); }
    // Null clears the reference at once. A value of another wrong type is reported and leaves the
    // old reference in place.
    static void load(Ref<T>& f, const json& v, LoadContext& ctx, const std::string& path) {
        if (v.is_null()) {
            f.reset();
            return;
        }
        if (!v.is_string()) {
            ctx.error(path, fmt::format("expected a reference (\"object_id\" or \"object_id#Type\"), got {}",
                                        json_type_name(v)));
            return;
        }
        // Resolution waits because the text may name an object that comes later in the data. The
        // text and path are copied into the closure, as the JSON value and the caller's string may
        // be gone when it runs; the field and the context are held by reference and must both
        // still exist, the field at the same address.
        ctx.defer([&f, &ctx, text = v.get<std::string>(), path] {
            Object* target = ctx.resolve(text, component_type_for_ref<T>(), path);
            // The cast is unchecked. It relies on resolve having been given the type T and
            // returning either null or an object of that type.
            f = Ref<T>(static_cast<T*>(target));
        });
    }
    // The target goes through the map instead of being copied directly, so that a reference
    // between two objects of a template can lead to the matching object of the copy. The cast
    // needs the map to return an object of the same type as the one passed in.
    static void clone(const Ref<T>& src, Ref<T>& dst, const CloneMap& map) {
        dst = Ref<T>(static_cast<T*>(map.map(src.get())));
    }
    // An empty string means "found, with nothing to add to the path", which differs from nullopt
    // for "not here". Callers therefore have to test the optional and not the text.
    static std::optional<std::string> locate(const Ref<T>& r, const void* addr) {
        if (&r == addr) return std::string();
        return std::nullopt;
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    using Item = FieldCodec<E>;
    static std::string type_name() { return "list of " + Item::type_name(); }
    static json save(const std::vector<E>& list) {
        json out = json::array();
        for (const E& item : list) out.push_back(Item::save(item));
        return out;
    }
    // Each item gets the list's path plus its index, so a problem in the third item of "/targets"
    // is reported at "/targets/2". An item that fails to load still takes up its place, which
    // keeps the later indexes equal to those in the data.
    static void load(std::vector<E>& f, const json& v, LoadContext& ctx, const std::string& path) {
        if (!v.is_array()) {
            ctx.error(path, fmt::format("expected a list, got {}", json_type_name(v)));
            return;
        }
        // Sized once: deferred reference resolution keeps pointers to the items.
        f.clear();
        // After the clear every item is newly made, so one that fails to load holds its default
        // and not a leftover from the previous contents.
        f.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) Item::load(f[i], v[i], ctx, path + "/" + std::to_string(i));
    }
    // Items are copied one by one through their own codec, since assigning the whole vector would
    // skip the CloneMap and leave references inside it pointing at the template's objects.
    static void clone(const std::vector<E>& src, std::vector<E>& dst, const CloneMap& map) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) Item::clone(src[i], dst[i], map);
    }
    // Indexes build up from the outside in: the address of the third reference in a list gives
    // "[2]", and in the second list of a list of lists "[1][2]". The address of the vector itself
    // is not matched.
    static std::optional<std::string> locate(const std::vector<E>& list, const void* addr) {
        for (size_t i = 0; i < list.size(); ++i)
            if (auto inner = Item::locate(list[i], addr)) return "[" + std::to_string(i) + "]" + *inner;
        return std::nullopt;
    }
};

template <>
struct FieldCodec<EventList> {
    static std::string type_name() { return "EventList"; }
    static json save(const EventList& list);
    static void load(EventList& f, const json& v, LoadContext& ctx, const std::string& path);
    static void clone(const EventList& src, EventList& dst, const CloneMap& map);
    // An address inside an event list is never found, so a search simply moves on to the other
    // fields.
    static std::optional<std::string> locate(const EventList&, const void*) { return std::nullopt; }
};

// Plain records kept in component data (they declare NW_RECORD and describe themselves).
template <class R>
concept Record = !std::is_base_of_v<Object, R> && requires { R::type_name; };

// These four work on untyped pointers so that one implementation serves every record type. The
// pointer must address an object of exactly the type that info describes; nothing in the signature
// checks it.
void load_record(const TypeInfo& info, void* self, const json& v, LoadContext& ctx, const std::string& path);
json save_record(const TypeInfo& info, const void* self);
void clone_record(const TypeInfo& info, const void* src, void* dst, const CloneMap& map);
std::optional<std::string> locate_in_record(const TypeInfo& info, const void* self, const void* addr);

// Classes derived from Object have a type_name too, but the concept excludes them. They are held
// through Ref and not by value, so they must not be picked up as records.
template <Record R>
struct FieldCodec<R> {
    static std::string type_name() { return std::string(R::type_name); }
    static json save(const R& r) { return save_record(type_of<R>(), &r); }
    static void load(R& f, const json& v, LoadContext& ctx, const std::string& path) {
        // type_of<R>() and the address of an R are passed together, which keeps the description
        // and the untyped pointer in agreement.
        load_record(type_of<R>(), &f, v, ctx, path);
    }
    static void clone(const R& src, R& dst, const CloneMap& map) { clone_record(type_of<R>(), &src, &dst, map); }
    static std::optional<std::string> locate(const R& r, const void* addr) {
        return locate_in_record(type_of<R>(), &r, addr);
    }
};

// Assets by name ("clip": "door_open"), looked up in the engine's asset library.
template <class T>
struct FieldCodec<AssetRef<T>> : ValueCodecBase<AssetRef<T>> {
    static std::string type_name() { return "Asset<" + std::string(T::type_name) + ">"; }
    // Only the name is written, so loading it again needs a library that can supply an asset of
    // type T under that name.
    static json save(const AssetRef<T>& a) { return a ? json(a.get()->name()) : json(nullptr); }
    static void load(AssetRef<T>& f, const json& v, LoadContext& ctx, const std::string& path) {
        if (v.is_null()) {
            f = {};
            return;
        }
        if (!v.is_string()) {
            ctx.error(path, fmt::format("expected the name of a {} asset, got {}", T::type_name, json_type_name(v)));
            return;
        }
        // The lookup happens at once and is not deferred as for Ref, so the library must be able
        // to supply the asset while the data is being loaded.
        AssetLibrary* library = ctx.assets();
        // Prepared beforehand because there may be no library to ask; try_get receives the text by
        // name and can put a more precise reason in its place.
        std::string problem = fmt::format("no {} asset '{}' here", T::type_name, v.get<std::string>());
        T* asset = library ? library->template try_get<T>(v.get<std::string>(), problem) : nullptr;
        if (!asset) ctx.error(path, problem);
        // Assigned after a failed lookup too: an unknown name empties the field, whereas a value
        // of the wrong type returns earlier and leaves it alone.
        f = AssetRef<T>(asset);
    }
    // Hides the base version, so the address of an asset field can be found, also as an item of a
    // list.
    static std::optional<std::string> locate(const AssetRef<T>& a, const void* addr) {
        if (&a == addr) return std::string();
        return std::nullopt;
    }
};

}  // namespace nw
