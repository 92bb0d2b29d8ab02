#pragma once
// Names for enumerations, so scene data can give enum values by name (or by number) and
// snapshots and `describe` can print them.
//
//   enum class LOCKED_STATUS { LOCKED, UNLOCKED };
//   NW_ENUM_NAMES(LOCKED_STATUS, "LOCKED", "UNLOCKED");
//
// Values are the enumerators' numbers in order from 0. Use the macro at global scope; an enum
// inside a namespace is named with its scope (`NW_ENUM_NAMES(nw::game::LOCKED_STATUS, ...)`) and
// keeps its plain name ("LOCKED_STATUS") in scene data, snapshots and `describe`.

#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace nw {

template <class E>
struct EnumNames;  // specialised by NW_ENUM_NAMES

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

struct EnumDescription {
    std::string_view type_name;
    std::span<const std::string_view> names;

    std::optional<int> value_of(std::string_view name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return std::nullopt;
    }
    std::string_view name_of(int value) const {
        return value >= 0 && static_cast<size_t>(value) < names.size() ? names[static_cast<size_t>(value)]
                                                                        : std::string_view{};
    }
};

// "a::b::NAME" -> "NAME": scene data names a type without its C++ scope.
constexpr std::string_view unqualified_name(std::string_view name) {
    const size_t at = name.rfind("::");
    return at == std::string_view::npos ? name : name.substr(at + 2);
}

// Every enumeration described so far, in the order first used. Describing a field or an
// operation argument of an enum type adds it, so once the types are registered this lists every
// enumeration scene data can name (for `describe --json` and `schema`).
const std::vector<const EnumDescription*>& known_enums();
void add_known_enum(const EnumDescription* description);

template <NamedEnum E>
const EnumDescription& enum_description() {
    static const EnumDescription d{EnumNames<E>::type_name, std::span<const std::string_view>(EnumNames<E>::names)};
    static const bool known = (add_known_enum(&d), true);
    (void)known;
    return d;
}

template <NamedEnum E>
std::string_view enum_name(E value) {
    return enum_description<E>().name_of(static_cast<int>(value));
}

}  // namespace nw

// The same for an enum of the engine, written inside namespace nw next to the enum.
#define NW_ENUM_NAMES_IN_NW(Enum, ...)                                                            \
    template <>                                                                                   \
    struct EnumNames<Enum> {                                                                      \
        static constexpr std::string_view type_name = #Enum;                                      \
        static constexpr std::string_view names[] = {__VA_ARGS__};                                \
    }

#define NW_ENUM_NAMES(Enum, ...)                                                                  \
    template <>                                                                                   \
    struct nw::EnumNames<Enum> {                                                                  \
        static constexpr std::string_view type_name = ::nw::unqualified_name(#Enum);              \
        static constexpr std::string_view names[] = {__VA_ARGS__};                                \
    }
