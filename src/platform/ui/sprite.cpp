/*
 * Checks a sprite's size on loading and works out which image file it uses and how large it is.
 * The path and the size read from the file are both cached in mutable members, so the const
 * getters can be called repeatedly without redoing the work.
 */
#include "platform/ui/sprite.h"

#include <cmath>

#include <stb/stb_image.h>

#include "platform/core/log.h"

namespace nw {

void Sprite::describe(Describe<Sprite>& d) {
    d.field("file", &Sprite::file);
    d.field("size", &Sprite::size);
    d.field("color", &Sprite::color);
}

bool Sprite::finish_load(const std::function<void(std::string_view path, std::string_view message)>& report) {
    // Written as a negated "all good" test because comparisons with a value that is not a number
    // are false, so such a size is rejected too.
    if (!(size.x >= 0 && size.y >= 0 && std::isfinite(size.x) && std::isfinite(size.y))) {
        report("/size", "must be two numbers of 0 or more; the image file's size is used");
        size = {};
    }
    // A bad size does not fail the load; it is zeroed, which makes native_size turn to the file.
    return true;
}

std::filesystem::path Sprite::texture(const std::filesystem::path& assets_dir) const {
    if (file.empty()) return {};
    std::filesystem::path path(file);
    return path.is_relative() ? assets_dir / std::string(folder) / path : path;
}

const std::string& Sprite::texture_file(const std::filesystem::path& assets_dir) const {
    // Both inputs are compared, so changing the file or the folder rebuilds the path.
    if (texture_for_file_ != file || texture_for_dir_ != assets_dir.native()) {
        texture_for_file_ = file;
        texture_for_dir_ = assets_dir.native();
        texture_file_ = texture(assets_dir).string();
    }
    return texture_file_;
}

Vec2 Sprite::native_size(const std::filesystem::path& assets_dir) const {
    if (size.x > 0 && size.y > 0) return size;
    if (file.empty()) return size;
    if (!size_read_) {
        // Set before the read, so an unreadable file is tried and reported once and later calls
        // return 0 x 0.
        size_read_ = true;
        const std::string path = texture(assets_dir).string();
        int w = 0, h = 0, channels = 0;
        if (stbi_info(path.c_str(), &w, &h, &channels))
            file_size_ = {static_cast<float>(w), static_cast<float>(h)};
        else
            log::errorf("Sprite '{}': {} is not a readable image; its size is 0 x 0", name(), path);
    }
    return file_size_;
}

}  // namespace nw
