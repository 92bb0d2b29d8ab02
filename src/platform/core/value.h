#pragma once
// A bound argument: what an event-list binding, a timeline call or a message passes to an
// operation that takes at most one argument. Enums travel as their number, references as
// handles, assets as pointers (they live for the whole run).

#include <string>
#include <variant>

#include "platform/core/handle.h"

namespace nw {

class Asset;

using ArgValue = std::variant<std::monostate, int, float, bool, std::string, Handle, Asset*>;

// The kinds of single argument an operation can take from scene data.
enum class ArgKind { None, Int, Float, Bool, String, Enum, Object, Component, Asset, Other };

const char* arg_kind_name(ArgKind kind);

}  // namespace nw
