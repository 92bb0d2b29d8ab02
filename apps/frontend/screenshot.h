#pragma once
// Screenshots: the default framebuffer read back and written as a PNG, top row first.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nw::frontend {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    // The pixel at (x, y), y down from the top; {0, 0, 0, 0} outside the picture.
    std::uint32_t at(int x, int y) const;
};

// What the default framebuffer holds now (call before the swap).
Pixels read_framebuffer(int width, int height);
// False with `error` set when the file cannot be written.
bool write_png(const Pixels& pixels, const std::filesystem::path& file, std::string& error);
// Reads a PNG back (tests, tools); false when it cannot be read.
bool read_png(const std::filesystem::path& file, Pixels& out);

}  // namespace nw::frontend
