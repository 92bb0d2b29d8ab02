/*
 * Copies the default framebuffer into a top-down RGBA image and moves such images to and from PNG
 * files. read_framebuffer() needs a current GL context; the PNG functions do not.
 */
#include "frontend/screenshot.h"

#include <cstring>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace nw::frontend {

// Red lands in the highest byte: (255, 128, 0, 255) gives 0xFF8000FF.
std::uint32_t Pixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

Pixels read_framebuffer(int width, int height) {
    Pixels out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows are packed without padding, as the buffer size assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL's rows go bottom up.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends inward; with an odd height the middle row stays put.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = out.rgba.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = out.rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // Blending can leave alpha below 1: 0.5 drawn over 1 stores 0.75.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the screen is opaque
    return out;
}

bool write_png(const Pixels& pixels, const std::filesystem::path& file, std::string& error) {
    if (!stbi_write_png(file.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        error = fmt::format("cannot write the screenshot '{}'", file.string());
        return false;
    }
    return true;
}

bool read_png(const std::filesystem::path& file, Pixels& out) {
    int w = 0, h = 0, channels = 0;
    // This stb_image setting is global, so it is reset here to get the top row first.
    stbi_set_flip_vertically_on_load(0);
    // Asking for 4 channels yields RGBA whatever the file holds. On failure `out` is left
    // untouched.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace nw::frontend
