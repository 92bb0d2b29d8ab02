#pragma once
// Describe<T>: the declarative description of a component or record type. See registry.h.

#include <memory>
#include <string>
#include <span>
#include <tuple>
#include <utility>
#include <type_traits>

#include "platform/core/assert.h"
#include "platform/core/engine_state.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace nw {

class SceneObject;
class Component;
class Asset;

// How a single operation argument of C++ type A travels in an ArgValue.
template <class A>
struct ArgTraits {
    using T = std::remove_cvref_t<A>;
    static constexpr ArgKind kind() {
        if constexpr (std::is_same_v<T, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<T, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<T, bool>) return ArgKind::Bool;
        else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) return ArgKind::String;
        else if constexpr (NamedEnum<T>) return ArgKind::Enum;
        else if constexpr (std::is_same_v<T, SceneObject*> || std::is_same_v<T, Ref<SceneObject>>) return ArgKind::Object;
        else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) return ArgKind::Component;
        else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Asset, std::remove_pointer_t<T>>) return ArgKind::Asset;
        else return ArgKind::Other;
    }
    static std::string type_name() {
        if constexpr (kind() == ArgKind::Enum) return std::string(enum_description<T>().type_name);
        else if constexpr (kind() == ArgKind::Component || kind() == ArgKind::Asset) return std::string(std::remove_pointer_t<T>::type_name);
        else if constexpr (kind() == ArgKind::Other) return "other";
        else return arg_kind_name(kind());
    }
    static const TypeInfo* ref_type() {
        if constexpr (kind() == ArgKind::Component || kind() == ArgKind::Asset) return &type_of<std::remove_pointer_t<T>>();
        else if constexpr (kind() == ArgKind::Object) return &type_of<SceneObject>();
        else return nullptr;
    }
    static constexpr auto ref_type_of() -> const TypeInfo* (*)() {
        if constexpr (kind() == ArgKind::Component || kind() == ArgKind::Asset || kind() == ArgKind::Object)
            return &ArgTraits::ref_type;
        else
            return nullptr;
    }
    static const EnumDescription* enum_desc() {
        if constexpr (kind() == ArgKind::Enum) return &enum_description<T>();
        else return nullptr;
    }
    static T from(const ArgValue& v) {
        if constexpr (kind() == ArgKind::Int) return std::holds_alternative<int>(v) ? std::get<int>(v) : 0;
        else if constexpr (kind() == ArgKind::Float) {
            if (std::holds_alternative<float>(v)) return std::get<float>(v);
            return std::holds_alternative<int>(v) ? static_cast<float>(std::get<int>(v)) : 0.0f;
        } else if constexpr (kind() == ArgKind::Bool) return std::holds_alternative<bool>(v) && std::get<bool>(v);
        else if constexpr (kind() == ArgKind::String) {
            static const std::string empty;
            return std::holds_alternative<std::string>(v) ? T(std::get<std::string>(v)) : T(empty);
        } else if constexpr (kind() == ArgKind::Enum) return static_cast<T>(std::holds_alternative<int>(v) ? std::get<int>(v) : 0);
        else if constexpr (kind() == ArgKind::Object || kind() == ArgKind::Component) {
            Object* o = std::holds_alternative<Handle>(v) ? HandleTable::get(std::get<Handle>(v)) : nullptr;
            // Checked: a handle of the wrong kind reads as no target.
            using Target = std::conditional_t<std::is_same_v<T, Ref<SceneObject>>, SceneObject*, T>;
            return T(dynamic_cast<Target>(o));
        } else if constexpr (kind() == ArgKind::Asset) {
            Asset* a = std::holds_alternative<Asset*>(v) ? std::get<Asset*>(v) : nullptr;
            return dynamic_cast<T>(a);
        } else static_assert(kind() != ArgKind::Other, "argument type cannot come from data");
    }
};

// A field's default is the value a default-constructed instance holds: the member initialiser
// states it once, and `describe` reads it from one instance made for the purpose (under the
// process's own state, so it takes no instance id or handle from a running engine). A type that
// cannot be made without arguments (the scene object) states its defaults in describe().
template <class T>
class Describe {
    static constexpr bool has_prototype = std::is_default_constructible_v<T> && !std::is_abstract_v<T>;

public:
    explicit Describe(TypeInfo& info) : info_(info) {
        if constexpr (has_prototype) {
            EngineState::Use use(EngineState::process());
            prototype_ = std::make_unique<T>();
        }
    }

    // The described type builds on the description of B (its fields and operations apply).
    template <class B>
    Describe& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = &type_of<B>();
        return *this;
    }

    // A designer setting; its default is the member's initial value.
    template <class F>
    Describe& field(const char* name, F T::*member) {
        add_field<F>(name, member, initial_value(member), false);
        return *this;
    }
    // Run-time state: shown in snapshots and `describe`, marked as state.
    template <class F>
    Describe& state(const char* name, F T::*member) {
        add_field<F>(name, member, initial_value(member), true);
        return *this;
    }
    // With the default stated here: for types that cannot be default-constructed. For the
    // others it must equal the member's initial value (checked in debug builds).
    template <class F, class D>
    Describe& field(const char* name, F T::*member, const D& default_value) {
        add_field<F>(name, member, stated(name, member, F(default_value)), false);
        return *this;
    }
    template <class F, class D>
    Describe& state(const char* name, F T::*member, const D& initial) {
        add_field<F>(name, member, stated(name, member, F(initial)), true);
        return *this;
    }

    // Run-time state read through a getter (a value the type keeps elsewhere, such as a
    // body's velocity): shown in snapshots and `describe`, never loaded or copied.
    template <class F>
    Describe& state_get(const char* name, F (T::*getter)() const) {
        using Codec = FieldCodec<std::remove_cvref_t<F>>;
        FieldInfo f;
        f.name = name;
        f.type_name = Codec::type_name();
        f.state = true;
        f.default_value = Codec::save(std::remove_cvref_t<F>{});
        f.apply_default = [](void*) {};
        f.save = [getter](const void* self) { return Codec::save((self_of(self)->*getter)()); };
        f.load = [](void*, const json&, LoadContext&, const std::string&) {};
        f.clone = [](const void*, void*, const CloneMap&) {};
        f.locate = [](const void*, const void*) -> std::optional<std::string> { return std::nullopt; };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A public operation. Bindable from scene data when it takes no argument or one of the
    // kinds in ArgKind; otherwise listed for reference.
    template <class R, class... A>
    Describe& op(const char* name, R (T::*fn)(A...)) {
        add_op<R, A...>(name, fn, true);
        return *this;
    }
    template <class R, class... A>
    Describe& op(const char* name, R (T::*fn)(A...) const) {
        add_op<R, A...>(name, fn, true);
        return *this;
    }
    // Callable by name (delayed calls, messages) but never bound from scene data.
    template <class R, class... A>
    Describe& private_op(const char* name, R (T::*fn)(A...)) {
        add_op<R, A...>(name, fn, false);
        return *this;
    }

    // What the type finds while running rather than through its fields (see Reliance):
    // `nightward check` warns about a scene that lacks it.
    //   d.relies_on_instance<CommonScript>();       // uses CommonScript.Instance
    //   d.relies_on_scene("LoadingScreen");         // loads that scene by name
    //   d.names_scene("nextScntoLoad");             // the string field names a scene to load
    template <class U>
    Describe& relies_on_instance() {
        Reliance r;
        r.kind = Reliance::Kind::Instance;
        r.name = std::string(U::type_name);
        r.provider = [] { return &type_of<U>(); };
        info_.relies_on.push_back(std::move(r));
        return *this;
    }
    Describe& relies_on_scene(const char* scene) {
        info_.relies_on.push_back({Reliance::Kind::Scene, scene, nullptr});
        return *this;
    }
    Describe& names_scene(const char* field) {
        info_.relies_on.push_back({Reliance::Kind::SceneField, field, nullptr});
        return *this;
    }

private:
    template <class F>
    F initial_value(F T::*member) const {
        if constexpr (has_prototype) return prototype_.get()->*member;
        else return F{};
    }
    template <class F>
    F stated(const char* name, F T::*member, F value) const {
        if constexpr (has_prototype && checks_on) {
            if (FieldCodec<F>::save(value) != FieldCodec<F>::save(prototype_.get()->*member)) {
                const std::string what = std::string(T::type_name) + "." + name +
                                         ": the default stated in describe() differs from the member's initial value";
                programmer_error(what.c_str(), "stated default == initial value", __FILE__, __LINE__);
            }
        }
        return value;
    }

    // `self` arrives as Object* for objects and components, as Asset* for assets, and as the
    // record itself for records (see FieldInfo).
    static T* self_of(void* p) {
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(static_cast<Object*>(p));
        else if constexpr (std::is_base_of_v<Asset, T>) return static_cast<T*>(static_cast<Asset*>(p));
        else return static_cast<T*>(p);
    }
    static const T* self_of(const void* p) {
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<const T*>(static_cast<const Object*>(p));
        else if constexpr (std::is_base_of_v<Asset, T>) return static_cast<const T*>(static_cast<const Asset*>(p));
        else return static_cast<const T*>(p);
    }

    template <class F>
    void add_field(const char* name, F T::*member, F default_value, bool is_state) {
        using Codec = FieldCodec<F>;
        FieldInfo f;
        f.name = name;
        f.type_name = Codec::type_name();
        f.state = is_state;
        f.default_value = Codec::save(default_value);
        f.apply_default = [member, default_value](void* self) { self_of(self)->*member = default_value; };
        f.save = [member](const void* self) { return Codec::save(self_of(self)->*member); };
        f.load = [member](void* self, const json& v, LoadContext& ctx, const std::string& path) {
            Codec::load(self_of(self)->*member, v, ctx, path);
        };
        f.clone = [member](const void* src, void* dst, const CloneMap& map) {
            Codec::clone(self_of(src)->*member, self_of(dst)->*member, map);
        };
        f.locate = [member](const void* self, const void* addr) { return Codec::locate(self_of(self)->*member, addr); };
        info_.fields.push_back(std::move(f));
    }

    template <class A>
    static ParamInfo param() {
        return {ArgTraits<A>::kind(), ArgTraits<A>::type_name(), ArgTraits<A>::enum_desc(), ArgTraits<A>::ref_type_of()};
    }

    // A result as scene files write values; discarded when its type has no written form.
    template <class R>
    static json result_json(const R& r) {
        using V = std::remove_cvref_t<R>;
        if constexpr (requires { FieldCodec<V>::save(r); }) return FieldCodec<V>::save(r);
        else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Object, std::remove_pointer_t<V>>)
            return save_reference(r);
        else return json(json::value_t::discarded);
    }

    template <class R, class... A, class Fn, size_t... I>
    static json invoke_with(Object& self, Fn fn, std::span<const ArgValue> args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            (static_cast<T&>(self).*fn)(ArgTraits<A>::from(args[I])...);
            return nullptr;
        } else {
            return result_json<R>((static_cast<T&>(self).*fn)(ArgTraits<A>::from(args[I])...));
        }
    }

    template <class R, class... A, class Fn>
    void add_op(const char* name, Fn fn, bool bindable) {
        OpInfo op;
        op.name = name;
        constexpr bool starts_routine = std::is_same_v<R, Routine>;
        op.result_type = std::is_void_v<R> ? "void" : starts_routine ? "routine" : "value";
        (op.arg_types.push_back(ArgTraits<A>::type_name()), ...);
        (op.params.push_back(param<A>()), ...);
        if constexpr (!starts_routine && ((ArgTraits<A>::kind() != ArgKind::Other) && ...)) {
            op.invoke = [fn](Object& self, std::span<const ArgValue> args) -> json {
                if (args.size() != sizeof...(A)) return json(json::value_t::discarded);
                return invoke_with<R, A...>(self, fn, args, std::index_sequence_for<A...>{});
            };
        }
        if constexpr (starts_routine) {
            // Called from data, an operation that makes a timed routine starts it on its own
            // component: a binding has nobody else to start it.
            static_assert(std::is_base_of_v<Component, T>, "only components own routines");
            static_assert(sizeof...(A) <= 1, "a routine operation called from data takes at most one argument");
            op.arg = ArgKind::None;
            if constexpr (sizeof...(A) == 0) {
                op.call = [fn](Object& self, const ArgValue&) {
                    T& t = static_cast<T&>(self);
                    t.start_routine((t.*fn)());
                };
            } else {
                using A0 = std::tuple_element_t<0, std::tuple<A...>>;
                op.arg = ArgTraits<A0>::kind();
                op.arg_type = ArgTraits<A0>::type_name();
                op.enum_desc = ArgTraits<A0>::enum_desc();
                op.ref_type_of = ArgTraits<A0>::ref_type_of();
                op.call = [fn](Object& self, const ArgValue& v) {
                    T& t = static_cast<T&>(self);
                    t.start_routine((t.*fn)(ArgTraits<A0>::from(v)));
                };
            }
            if (op.call)
                op.invoke = [call = op.call](Object& self, std::span<const ArgValue> args) -> json {
                    if (args.size() != sizeof...(A)) return json(json::value_t::discarded);
                    call(self, args.empty() ? ArgValue{} : args[0]);
                    return nullptr;
                };
        } else if constexpr (sizeof...(A) == 0) {
            op.arg = ArgKind::None;
            op.call = [fn](Object& self, const ArgValue&) { (static_cast<T&>(self).*fn)(); };
        } else if constexpr (sizeof...(A) == 1) {
            using A0 = std::tuple_element_t<0, std::tuple<A...>>;
            op.arg = ArgTraits<A0>::kind();
            op.arg_type = ArgTraits<A0>::type_name();
            op.enum_desc = ArgTraits<A0>::enum_desc();
            op.ref_type_of = ArgTraits<A0>::ref_type_of();
            if constexpr (ArgTraits<A0>::kind() != ArgKind::Other) {
                op.call = [fn](Object& self, const ArgValue& v) { (static_cast<T&>(self).*fn)(ArgTraits<A0>::from(v)); };
            }
        } else {
            op.arg = ArgKind::Other;
        }
        // Several plain arguments: timelines reach it by name with "args"; event lists cannot.
        op.by_name = static_cast<bool>(op.call) || static_cast<bool>(op.invoke);
        op.bindable = bindable && static_cast<bool>(op.call);
        info_.ops.push_back(std::move(op));
    }

    TypeInfo& info_;
    std::unique_ptr<T> prototype_;
};

namespace detail {
void set_component_base(TypeInfo& info);
}

template <class T>
const TypeInfo& type_of() {
    static const TypeInfo& info = [] () -> const TypeInfo& {
        TypeInfo& t = Registry::instance().add(typeid(T), T::type_name);
        if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>) {
            t.is_component = true;
            detail::set_component_base(t);  // T::describe may name a closer base
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                t.create = [] () -> std::unique_ptr<Component> { return std::make_unique<T>(); };
            }
        }
        if constexpr (requires { T::folder; }) {
            t.asset_folder = std::string(T::folder);
            t.load_asset = [](AssetLibrary& library, std::string_view name, std::string& problem) -> Asset* {
                return library.template try_get<T>(name, problem);
            };
        }
        Describe<T> d(t);
        T::describe(d);
        return t;
    }();
    return info;
}

}  // namespace nw

// In a component class body: its scene-data name and its description.
#define NW_COMPONENT(Type)                                                              \
public:                                                                                 \
    static constexpr std::string_view type_name = #Type;                                \
    static void describe(::nw::Describe<Type>& d);                                      \
    const ::nw::TypeInfo& type_info() const override { return ::nw::type_of<Type>(); }  \
                                                                                        \
public:

// In a plain record kept in component data.
#define NW_RECORD(Type)                                  \
    static constexpr std::string_view type_name = #Type; \
    static void describe(::nw::Describe<Type>& d);
