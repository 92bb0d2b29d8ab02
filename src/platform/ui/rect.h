#pragma once
// Rect: an axis-aligned rectangle given by its top-left corner and its size. On the screen it
// is in pixels with y growing down from the top-left corner of the screen.

#include <cmath>

#include "platform/core/math.h"

namespace nw {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float left() const { return x; }
    constexpr float top() const { return y; }
    constexpr float right() const { return x + width; }
    constexpr float bottom() const { return y + height; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 size() const { return {width, height}; }
    // False for a rectangle of zero (or negative, or not finite) width or height.
    bool has_area() const { return width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height); }
    // Left and top edges inside, right and bottom edges outside; nothing is inside an empty rect.
    bool contains(Vec2 p) const { return has_area() && p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;

    // The rectangle spanned by two corners in any order.
    static Rect spanning(Vec2 a, Vec2 b) {
        const float x0 = std::fmin(a.x, b.x), y0 = std::fmin(a.y, b.y);
        return {x0, y0, std::fmax(a.x, b.x) - x0, std::fmax(a.y, b.y) - y0};
    }
};

inline bool approx_equal(const Rect& a, const Rect& b, float eps = 1e-3f) {
    return approx_equal(a.x, b.x, eps) && approx_equal(a.y, b.y, eps) && approx_equal(a.width, b.width, eps) &&
           approx_equal(a.height, b.height, eps);
}

}  // namespace nw
