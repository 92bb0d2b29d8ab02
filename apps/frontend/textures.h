#pragma once
// Textures: PNG files (and the other formats stb_image reads) uploaded to GL once and kept for
// the run. A file that cannot be read is one error line, once, and draws as plain white.

#include <filesystem>
#include <string>
#include <unordered_map>

namespace nw::frontend {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture of the file, or the white texture when it cannot be read. `repeat` wraps
    // the picture (walls, floors); UI pictures are clamped at their edges.
    unsigned get(const std::filesystem::path& file, bool repeat);
    // A 1 x 1 white texture, for what has none.
    unsigned white();

private:
    std::unordered_map<std::string, unsigned> textures_;
    unsigned white_ = 0;
};

}  // namespace nw::frontend
