/*
 * Describes a material's data fields and repairs values that drawing cannot use. The check sits in
 * finish_load, and make runs a material built in code through it too, with the log as the report
 * target. The shader list serves both the check and the error text.
 */
#include "platform/render/material.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/plain_name.h"

namespace nw {

namespace {
// Holds lit_shader itself, so the name finish_load falls back to passes its own check.
constexpr std::string_view known_shaders[] = {Material::lit_shader, "Unlit", "Sky"};
}

void Material::describe(Describe<Material>& d) {
    d.field("color", &Material::color);
    d.field("emission_color", &Material::emission_color);
    d.field("shader", &Material::shader);
    d.field("texture", &Material::texture);
}

std::span<const std::string_view> Material::shader_names() { return known_shaders; }

bool Material::is_known_shader(std::string_view shader) {
    return std::find(std::begin(known_shaders), std::end(known_shaders), shader) != std::end(known_shaders);
}

// Repairs in place and returns true even after a report, so a bad field never rejects the
// material. Running it again reports nothing more.
bool Material::finish_load(const std::function<void(std::string_view path, std::string_view message)>& report) {
    if (!is_known_shader(shader)) {
        report("/shader", fmt::format("unknown shader '{}' (known: {}); drawn as '{}'", shader,
                                      fmt::join(known_shaders, ", "), lit_shader));
        shader = std::string(lit_shader);
    }
    // An empty name means no texture and needs no report. Only the form of the name is checked
    // here, not whether the file exists.
    if (!texture.empty() && !is_plain_relative_path(texture)) {
        report("/texture", fmt::format("'{}' is not a file name under assets/textures; drawn without a texture", texture));
        texture.clear();
    }
    return true;
}

std::filesystem::path Material::texture_file(const std::filesystem::path& assets_dir) const {
    // Without this, joining an empty name would give the textures folder itself as the file.
    if (texture.empty()) return {};
    return assets_dir / "textures" / texture;
}

std::unique_ptr<Material> Material::make(Color color, std::string shader) {
    auto m = std::make_unique<Material>();
    m->color = color;
    m->shader = std::move(shader);
    m->finish_load([](std::string_view path, std::string_view message) {
        log::errorf("Material made in code: {}: {}", path, message);
    });
    return m;
}

}  // namespace nw
