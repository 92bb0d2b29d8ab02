#pragma once
// Plain names: what scene, prefab and asset names may be, so that a name from data can become a
// file name without reaching outside its folder.

#include <string_view>

namespace nw {

// 1 to 100 letters, digits, '_' and '-'.
bool is_plain_name(std::string_view name);

}  // namespace nw
