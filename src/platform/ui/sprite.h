#pragma once
// Sprite: a picture asset, content/assets/sprites/<name>.json. Either an image file
// ({"file": "use_hand.png"}; relative paths are taken from content/assets/sprites/) or a flat
// colour ({"color": [1, 0, 0, 1]}); `color` also tints an image file. `size` is the picture's
// own size in pixels; when it is left out, it is read from the image file.

#include <filesystem>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/color.h"
#include "platform/core/describe.h"
#include "platform/core/math.h"

namespace nw {

class Sprite : public Asset {
    NW_ASSET(Sprite, "sprites")

    std::string file;
    Vec2 size;
    Color color = Color::white();

    bool finish_load(const std::function<void(std::string_view path, std::string_view message)>& report) override;

    // The image file to draw, or empty for a flat colour.
    std::filesystem::path texture(const std::filesystem::path& assets_dir) const;
    // The same as a string, worked out once for the file and folder asked with.
    const std::string& texture_file(const std::filesystem::path& assets_dir) const;
    // `size`, or the image file's size when `size` is zero (0 x 0 when it cannot be read, after
    // one error line).
    Vec2 native_size(const std::filesystem::path& assets_dir) const;

private:
    mutable bool size_read_ = false;
    mutable Vec2 file_size_;
    mutable std::string texture_for_file_, texture_for_dir_, texture_file_;
};

}  // namespace nw
