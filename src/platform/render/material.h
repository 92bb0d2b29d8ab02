#pragma once
// Material: how a drawn surface looks. An asset (content/assets/materials/<name>.json), so
// every renderer that names it shares one instance: changing the shared material's colour
// changes every object that uses it. A renderer's own copy (MeshRenderer::material()) is the
// way to change one object alone.
//
//   { "color": [0.8, 0.1, 0.1], "emission_color": [0.3, 0, 0], "shader": "Lit",
//     "texture": "bricks.png" }

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/color.h"
#include "platform/core/describe.h"

namespace nw {

class Material : public Asset {
    NW_ASSET(Material, "materials")

    // The shaders the window draws with: lit by the scene's lights, ambient and fog; flat
    // colour; and the sky behind everything (for the scene's sky material).
    static constexpr std::string_view lit_shader = "Lit";
    static std::span<const std::string_view> shader_names();
    static bool is_known_shader(std::string_view shader);

    Color color = Color::white();          // the main colour
    Color emission_color = Color::black();  // light the surface gives off itself
    std::string shader = std::string(lit_shader);
    // A PNG file under content/assets/textures, tinted by `color`; empty: none.
    std::string texture;

    // The texture's file, or empty without one.
    std::filesystem::path texture_file(const std::filesystem::path& assets_dir) const;

    // A material made in code; an unknown shader is an error line and draws as "Lit".
    static std::unique_ptr<Material> make(Color color, std::string shader = std::string(lit_shader));

    // An unknown shader is reported at its path and replaced by "Lit"; a texture name that is not
    // a plain relative path (no "..", no leading "/") is reported and dropped. The material stays
    // usable.
    bool finish_load(const std::function<void(std::string_view path, std::string_view message)>& report) override;
};

}  // namespace nw
