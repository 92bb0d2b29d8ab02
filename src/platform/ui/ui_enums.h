#pragma once
// The enumerations of the user interface, with the names scene data uses for them.

#include <string_view>

#include "platform/core/enum_info.h"

namespace nw {

// Where a canvas draws: over the whole screen, over the screen for a camera (laid out like an
// overlay for now), or as a flat panel placed in the world.
enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
// How a canvas scaler turns the screen into canvas units.
enum class UiScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// With ScaleWithScreenSize: blend the width and height ratios, or take the smaller (Expand:
// the whole reference area stays visible) or the larger (Shrink).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
// Where a text sits in its rectangle.
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };
// Simple draws the whole picture; Filled draws the part given by the fill amount.
enum class ImageType { Simple, Filled };
// Filled images: from the left edge, from the bottom edge, or clockwise from the top.
enum class ImageFillMethod { Horizontal, Vertical, Radial360 };

// 0, 1, 2 for left, centre, right; and for upper, middle, lower.
constexpr int horizontal_part(TextAlignment a) { return static_cast<int>(a) % 3; }
constexpr int vertical_part(TextAlignment a) { return static_cast<int>(a) / 3; }

NW_ENUM_NAMES_IN_NW(CanvasRenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
NW_ENUM_NAMES_IN_NW(UiScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
NW_ENUM_NAMES_IN_NW(ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink");
NW_ENUM_NAMES_IN_NW(TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
NW_ENUM_NAMES_IN_NW(HorizontalOverflow, "Wrap", "Overflow");
NW_ENUM_NAMES_IN_NW(VerticalOverflow, "Truncate", "Overflow");
NW_ENUM_NAMES_IN_NW(ImageType, "Simple", "Filled");
NW_ENUM_NAMES_IN_NW(ImageFillMethod, "Horizontal", "Vertical", "Radial360");

}  // namespace nw
