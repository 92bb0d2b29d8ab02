#pragma once
// Font: a font asset, content/assets/fonts/<name>.json: {"file": "Creepy.ttf"}. The file is a
// TrueType file (relative paths are taken from content/assets/fonts/) or the name of a
// built-in font resource: "Arial.ttf" (drawn and measured with Liberation Sans, which has the
// same metrics). The built-in resource is also an asset of its own, named "Arial.ttf", so
// scene data can write "font": "Arial.ttf".

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/describe.h"
#include "platform/ui/font_face.h"

namespace nw {

class AssetLibrary;

class Font : public Asset {
    NW_ASSET(Font, "fonts")

    std::string file;

    bool finish_load(const std::function<void(std::string_view path, std::string_view message)>& report) override;

    // The face to measure with, read on first use. A file that cannot be read is one error
    // line, and the built-in face stands in.
    const FontFace& face(const std::filesystem::path& assets_dir) const;

    // The built-in font resource of that name ("Arial.ttf"), added to `assets` on first use;
    // nullptr for a name that is not a built-in resource.
    static Font* builtin(AssetLibrary& assets, std::string_view resource_name);
    static bool is_builtin_name(std::string_view file_name);

private:
    mutable std::unique_ptr<FontFace> face_;
    mutable bool tried_ = false;
};

}  // namespace nw
