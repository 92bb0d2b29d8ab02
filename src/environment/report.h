#pragma once
// One error line for a component whose object lacks something it needs, naming the scene, the
// object and the component, so a designer can find the object and add what is missing.

#include <string_view>

namespace nw {
class Component;
}

namespace nw::game {

void report_missing(const Component& who, std::string_view component_name, std::string_view what);

}  // namespace nw::game
