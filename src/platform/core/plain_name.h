#pragma once
// Plain names: what scene, prefab and asset names may be, so that a name from data can become a
// file name without reaching outside its folder.

#include <string_view>

namespace nw {

// 1 to 100 letters, digits, '_' and '-'.
bool is_plain_name(std::string_view name);

// Names separated by '/', each of letters, digits, '_', '-' and '.', none of them "." or "..":
// a file named from data (a sound, a texture) can never reach outside its content folder.
bool is_plain_relative_path(std::string_view path);

}  // namespace nw
