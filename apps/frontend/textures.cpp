/*
 * Turns picture files into mipmapped GL textures and keeps each result under a key made of the
 * path and the wrap mode. A file that fails to decode is stored too, pointing at the shared white
 * texture, so the next request neither reads it again nor logs again. The GL calls, the
 * destructor's included, need a current context.
 */
#include "frontend/textures.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include "platform/core/log.h"

namespace nw::frontend {

namespace {

unsigned upload(int width, int height, const unsigned char* rgba, bool repeat) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

}  // namespace

TextureCache::~TextureCache() {
    for (auto& [file, id] : textures_)
        if (id != white_) glDeleteTextures(1, &id);
    if (white_) glDeleteTextures(1, &white_);
}

unsigned TextureCache::white() {
    if (!white_) {
        const unsigned char pixel[4] = {255, 255, 255, 255};
        white_ = upload(1, 1, pixel, true);
    }
    return white_;
}

unsigned TextureCache::get(const std::filesystem::path& file, bool repeat) {
    // The wrap mode is texture state, so one file asked for both ways becomes two textures.
    const std::string key = file.string() + (repeat ? "#repeat" : "#clamp");
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    int w = 0, h = 0, channels = 0;
    // GL's rows go bottom up; texture coordinates (0, 0) are the picture's lower-left corner.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 makes stb_image deliver RGBA whatever the file holds, which is the layout
    // upload() passes to GL.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    unsigned id = 0;
    if (!pixels) {
        log::errorf("Texture '{}' cannot be read ({}); drawn without it", file.string(), stbi_failure_reason());
        id = white();
    } else {
        id = upload(w, h, pixels, repeat);
        stbi_image_free(pixels);
    }
    textures_.emplace(key, id);
    return id;
}

}  // namespace nw::frontend
