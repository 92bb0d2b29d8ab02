#pragma once
// Layer masks: bit sets of object layers (0..31). Bit n set means "layer n takes part".

#include <cstdint>

namespace nw::LayerMask {

inline constexpr std::uint32_t all = 0xFFFFFFFFu;
inline constexpr std::uint32_t none = 0;

// The mask of one layer; a layer outside 0..31 gives no layer.
constexpr std::uint32_t of(int layer) { return layer >= 0 && layer < 32 ? std::uint32_t{1} << layer : none; }
constexpr bool contains(std::uint32_t mask, int layer) { return (mask & of(layer)) != 0; }

}  // namespace nw::LayerMask
