/*
 * A plain colour value with exact, component-by-component comparison and a few compile-time
 * presets.
 */
#pragma once

namespace nw {

// A linear RGBA colour with components 0..1.
struct Color {
    // A default-made Color is opaque black, equal to black() but not to clear(), whose alpha is 0.
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace nw
