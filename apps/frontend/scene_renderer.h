#pragma once
// SceneRenderer: draws a SceneView with OpenGL (ES 3.0 or desktop 3.3): the sky (or the fog
// colour) behind everything, then every shape lit per pixel by the lights that reach it, with
// the scene's ambient light, its fog, and the player's brightness. The 3D picture is drawn at
// the quality level's resolution scale into a framebuffer of its own and stretched to the
// screen.

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/scene_view.h"
#include "frontend/shader_program.h"
#include "frontend/textures.h"

namespace nw::frontend {

// The player's brightness: 1 draws the scene as designed; higher lifts the dark parts
// (a gamma curve, so black stays black and white stays white).
inline constexpr float default_brightness = 1.0f;
inline constexpr float min_brightness = 0.5f;
inline constexpr float max_brightness = 2.5f;

// The colour the picture shows behind everything: the sky material's colour (with its
// emission), else the fog colour.
Color background_color(const RenderSettings& settings);

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds the shaders and the shapes; false with `error` set when GL refuses them.
    bool init(bool es, const std::filesystem::path& assets_dir, std::string& error);

    // Draws into the default framebuffer of `width` x `height` pixels.
    void draw(const SceneView& view, int width, int height, const QualityProfile& quality, float brightness);

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int index_count = 0;
        bool two_sided = false;
    };
    void upload_shapes(int detail);
    void ensure_target(int width, int height);
    void draw_item(const SceneView& view, const DrawItem& item, const Material* material, bool overlay);

    ShaderProgram lit_;
    std::array<Mesh, 5> meshes_{};
    int detail_ = -1;
    TextureCache textures_;
    std::filesystem::path assets_dir_;
    unsigned fbo_ = 0, color_rb_ = 0, depth_rb_ = 0;
    int target_w_ = 0, target_h_ = 0;
    // Uniform locations, looked up once.
    struct Uniforms {
        int model, view_projection, normal_matrix, color, emission, lit, texture, camera, ambient, fog, brightness,
            light_count, light_position, light_direction, light_color, light_inner;
    } u_{};
};

}  // namespace nw::frontend
