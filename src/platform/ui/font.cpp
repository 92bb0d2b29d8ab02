/*
 * Ties a font asset to the face its text is measured with. Loading the asset checks only that a
 * file is named; the font file itself is read when the face is first asked for, and the outcome is
 * kept.
 */
#include "platform/ui/font.h"

#include "platform/core/asset_library.h"
#include "platform/core/log.h"

namespace nw {

namespace {
constexpr std::string_view arial = "Arial.ttf";
}

void Font::describe(Describe<Font>& d) { d.field("file", &Font::file); }

bool Font::finish_load(const std::function<void(std::string_view path, std::string_view message)>& report) {
    if (file.empty()) {
        report("/file", "a font needs a TrueType file or a built-in name (\"Arial.ttf\")");
        return false;
    }
    return true;
}

bool Font::is_builtin_name(std::string_view file_name) { return file_name == arial; }

const FontFace& Font::face(const std::filesystem::path& assets_dir) const {
    if (is_builtin_name(file)) return FontFace::builtin();
    if (!tried_) {
        // Set before loading, so a file that fails is not read and logged again on each call. A
        // later change to the file name has no effect once this is set.
        tried_ = true;
        std::filesystem::path path(file);
        if (path.is_relative()) path = assets_dir / std::string(folder) / path;
        std::string error;
        face_ = FontFace::load(path, error);
        if (!face_) log::errorf("Font '{}': {} {}; using the built-in font", name(), path.string(), error);
    }
    return face_ ? *face_ : FontFace::builtin();
}

Font* Font::builtin(AssetLibrary& assets, std::string_view resource_name) {
    if (!is_builtin_name(resource_name)) return nullptr;
    auto font = std::make_unique<Font>();
    font->file = std::string(resource_name);
    // The library takes ownership, so the returned pointer is borrowed. A null result leads to the
    // lookup by name below.
    if (Font* added = assets.add<Font>(std::string(resource_name), std::move(font))) return added;
    std::string problem;  // added before: found by name at once
    return assets.try_get<Font>(resource_name, problem);
}

}  // namespace nw
