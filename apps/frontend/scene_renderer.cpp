/*
 * Turns a finished SceneView into an OpenGL picture with one lit shader program. init() must
 * succeed first, with a GL context current, since draw() uses the uniform locations and meshes it
 * sets up. draw() chooses the target, sets what the whole frame shares and passes each item to
 * draw_item(), which sets the state that differs per shape and issues the draw call. Items are
 * drawn in the view's own order, which blending relies on. At a resolution scale below 1 the
 * picture goes to an offscreen framebuffer first and is stretched to the default one at the end.
 */
#include "frontend/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "frontend/shapes.h"

namespace nw::frontend {

namespace {

// One source for GLSL ES 3.00 and GLSL 3.30; shader_header() puts the version line first.
constexpr const char* lit_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normal_matrix * a_normal;
    v_uv = a_uv;
    gl_Position = u_view_projection * world;
}
)";

// Light is summed first, then emission, fog and brightness are applied in that order, so emission
// shows without a lamp and fog covers it too. At half a lamp's range x is 0.5 and the falloff is
// 0.75 * 0.75 / 2 = 0.28. MAX_LIGHTS has to match max_lights_per_shape, because draw_item() can
// upload that many entries.
constexpr const char* lit_fragment = R"(
#define MAX_LIGHTS 8
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform int u_lit;
uniform sampler2D u_texture;
uniform vec3 u_camera;
uniform vec3 u_ambient;
uniform vec4 u_fog;            // rgb colour, a density (0: no fog)
uniform float u_brightness;
uniform int u_light_count;
uniform vec4 u_light_position[MAX_LIGHTS];   // xyz, w: 0 directional, 1 point, 2 spot
uniform vec4 u_light_direction[MAX_LIGHTS];  // xyz where it shines, w: cos of half the cone
uniform vec4 u_light_color[MAX_LIGHTS];      // rgb colour x intensity, a: range
uniform float u_light_inner[MAX_LIGHTS];     // spot: cos where the edge's fade starts
out vec4 o_color;

void main() {
    vec4 base = u_color * texture(u_texture, v_uv);
    vec3 color = base.rgb;
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 to_eye = normalize(u_camera - v_world);
        // Flat ambient light, a little stronger from above, so shapes read even where no lamp reaches.
        vec3 light = u_ambient * (0.85 + 0.15 * n.y);
        for (int i = 0; i < MAX_LIGHTS; ++i) {
            if (i >= u_light_count) break;
            vec4 p = u_light_position[i];
            vec3 l;
            float reach = 1.0;
            if (p.w < 0.5) {
                l = -u_light_direction[i].xyz;
            } else {
                vec3 d = p.xyz - v_world;
                float range = u_light_color[i].a;
                // Out of its reach a lamp adds nothing: skip its work (a software renderer
                // skips the rest whenever a whole block of pixels is out of reach).
                if (dot(d, d) >= range * range) continue;
                float dist = length(d);
                l = d / max(dist, 1e-4);
                float x = clamp(dist / max(range, 1e-4), 0.0, 1.0);
                // Bright near the light, falling smoothly to nothing at its range.
                reach = (1.0 - x * x) * (1.0 - x * x) / (1.0 + 4.0 * x * x);
                if (p.w > 1.5) {
                    float c = dot(-l, u_light_direction[i].xyz);
                    reach *= smoothstep(u_light_direction[i].w, u_light_inner[i], c);
                }
            }
            float diffuse = max(dot(n, l), 0.0);
            // x^32 by squaring: a general pow costs a software renderer far more.
            float h = max(dot(n, normalize(l + to_eye)), 0.0);
            h *= h; h *= h; h *= h; h *= h; h *= h;
            float spec = h * 0.15;
            light += u_light_color[i].rgb * reach * (diffuse + spec * step(0.0, diffuse));
        }
        color *= light;
    }
    color += u_emission;
    if (u_fog.a > 0.0) {
        float visible = exp(-u_fog.a * length(u_camera - v_world));
        color = mix(u_fog.rgb, color, visible);
    }
    if (u_brightness != 1.0) color = pow(max(color, vec3(0.0)), vec3(1.0 / u_brightness));
    o_color = vec4(color, base.a);
}
)";

// The inverse transpose of the model matrix's upper 3 x 3, column-major: normals stay
// perpendicular to surfaces under non-uniform scale.
std::array<float, 9> normal_matrix(const Mat4& m) {
    // A model stretched by 2 along x gives A = 1, E = 2, I = 2 and det = 2, so the diagonal comes
    // out as 0.5, 1, 1 and normals lean away from the stretched axis. Their length does not
    // matter, as the fragment shader normalizes them.
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    // A model flattened to nothing along an axis has a determinant of 0; this floor keeps s
    // finite.
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    const float s = 1 / det;
    // Inverse = adjugate / det, adjugate = cofactors transposed; its transpose is the cofactors.
    // Column-major: column 0 holds row entries (A, B, C) of the cofactor matrix's first row.
    return {A * s, D * s, G * s, B * s, E * s, H * s, C * s, F * s, I * s};
}

Color to_linear_clear(Color c, float brightness) {
    auto lift = [&](float v) { return std::pow(std::max(0.0f, v), 1.0f / brightness); };
    return {lift(c.r), lift(c.g), lift(c.b), 1};
}

}  // namespace

// Each channel of the sky is capped at 1, so 0.7 with an emission of 0.5 gives 1. A null sky
// material selects the fog colour, even when fog itself is switched off.
Color background_color(const RenderSettings& settings) {
    if (const Material* sky = settings.sky.get())
        return {std::min(1.0f, sky->color.r + sky->emission_color.r), std::min(1.0f, sky->color.g + sky->emission_color.g),
                std::min(1.0f, sky->color.b + sky->emission_color.b), 1};
    return settings.fog_color;
}

SceneRenderer::SceneRenderer() = default;

// The GL context that made these objects must still be current here. Names that are still 0 were
// never generated and are skipped, so a renderer whose init() failed or never ran can be destroyed
// too.
SceneRenderer::~SceneRenderer() {
    for (Mesh& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_rb_) glDeleteRenderbuffers(1, &color_rb_);
    if (depth_rb_) glDeleteRenderbuffers(1, &depth_rb_);
}

// A failed shader build returns before any mesh is uploaded, with the reason left in `error` by
// build().
bool SceneRenderer::init(bool es, const std::filesystem::path& assets_dir, std::string& error) {
    assets_dir_ = assets_dir;
    if (!lit_.build(es, lit_vertex, lit_fragment, error)) return false;
    const unsigned p = lit_.id();
    // The values fill Uniforms by position, so this list and the struct's fields must keep the
    // same order. A name the linked program does not use yields -1, which glUniform calls silently
    // ignore.
    u_ = {glGetUniformLocation(p, "u_model"),        glGetUniformLocation(p, "u_view_projection"),
          glGetUniformLocation(p, "u_normal_matrix"), glGetUniformLocation(p, "u_color"),
          glGetUniformLocation(p, "u_emission"),      glGetUniformLocation(p, "u_lit"),
          glGetUniformLocation(p, "u_texture"),       glGetUniformLocation(p, "u_camera"),
          glGetUniformLocation(p, "u_ambient"),       glGetUniformLocation(p, "u_fog"),
          glGetUniformLocation(p, "u_brightness"),    glGetUniformLocation(p, "u_light_count"),
          glGetUniformLocation(p, "u_light_position"), glGetUniformLocation(p, "u_light_direction"),
          glGetUniformLocation(p, "u_light_color"),   glGetUniformLocation(p, "u_light_inner")};
    // Detail 2 is what the Medium and High profiles ask for, so the first draw() at those levels
    // has nothing to rebuild.
    upload_shapes(2);
    return true;
}

// Rebuilds every mesh when the detail changes and returns at once otherwise, so draw() can call it
// each frame. detail_ starts at -1, which makes the call from init() do the work. A mesh's place
// in meshes_ is its MeshShape value, and draw_item() looks it up the same way.
void SceneRenderer::upload_shapes(int detail) {
    if (detail == detail_) return;
    detail_ = detail;
    for (int s = 0; s < static_cast<int>(meshes_.size()); ++s) {
        const ShapeMesh shape = make_shape(static_cast<MeshShape>(s), detail);
        Mesh& m = meshes_[static_cast<size_t>(s)];
        // GL names are made once; a later detail change refills the same buffers.
        if (!m.vao) {
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.ibo);
        }
        // The vertex array has to be bound first, because it records the index buffer binding and
        // the attribute setup that follow. Each attribute pointer also captures the
        // GL_ARRAY_BUFFER bound at that moment.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shape.vertices.size() * sizeof(ShapeVertex)),
                     shape.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        // Indices are 16 bits wide, matching GL_UNSIGNED_SHORT in draw_item(), so one shape can
        // address at most 65536 vertices.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shape.indices.size() * sizeof(unsigned short)),
                     shape.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(ShapeVertex));
        // Locations 0, 1 and 2 are the position, normal and uv inputs declared in lit_vertex.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShapeVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShapeVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShapeVertex, uv)));
        m.index_count = static_cast<int>(shape.indices.size());
        m.two_sided = shape.two_sided;
    }
    // Unbinding keeps later index buffer bindings from changing the last mesh's vertex array.
    glBindVertexArray(0);
}

// Storage is reallocated when the size differs from the last call, and the GL names are kept. The
// early return leaves the framebuffer binding as it was, so draw() binds fbo_ itself afterwards.
void SceneRenderer::ensure_target(int width, int height) {
    if (fbo_ && width == target_w_ && height == target_h_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        // Renderbuffers are enough here, as the picture is blitted and not sampled as a texture.
        glGenRenderbuffers(1, &color_rb_);
        glGenRenderbuffers(1, &depth_rb_);
    }
    target_w_ = width;
    target_h_ = height;
    glBindRenderbuffer(GL_RENDERBUFFER, color_rb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
}

void SceneRenderer::draw(const SceneView& view, int width, int height, const QualityProfile& quality, float brightness) {
    // The lower limit also keeps the exponent 1 / brightness finite.
    brightness = std::clamp(brightness, min_brightness, max_brightness);
    upload_shapes(quality.shape_detail);
    const float scale = std::clamp(quality.resolution_scale, 0.25f, 1.0f);
    const bool scaled = scale < 1;
    // A 1920 x 1080 window at scale 0.6 is drawn at 1152 x 648. The floor of 1 keeps the target
    // from having an empty side.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    if (scaled) {
        ensure_target(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, w, h);
    const Color bg = to_linear_clear(background_color(view.settings), brightness);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Overlays redraw the same triangles at the same depth as the main material; GL_LESS would
    // reject them.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // see shapes.h: front faces wind clockwise on the screen
    glDisable(GL_SCISSOR_TEST);

    // glUniform calls act on the program in use, so this comes before all of them, including those
    // in draw_item().
    lit_.use();
    glUniformMatrix4fv(u_.view_projection, 1, GL_FALSE, view.view_projection.m);
    glUniform3f(u_.camera, view.camera.position.x, view.camera.position.y, view.camera.position.z);
    glUniform3f(u_.ambient, view.settings.ambient.r, view.settings.ambient.g, view.settings.ambient.b);
    // Density 0 is how the shader is told there is no fog, so both the switch and a negative
    // density end up as 0.
    const float density = view.settings.fog ? std::max(0.0f, view.settings.fog_density) : 0.0f;
    glUniform4f(u_.fog, view.settings.fog_color.r, view.settings.fog_color.g, view.settings.fog_color.b, density);
    glUniform1f(u_.brightness, brightness);
    // The sampler reads texture unit 0, and keeping that unit active makes draw_item()'s
    // glBindTexture land there.
    glUniform1i(u_.texture, 0);
    glActiveTexture(GL_TEXTURE0);

    // Overlays follow their own item directly, before the next shape, so they blend over their own
    // main material.
    for (const DrawItem& item : view.items) {
        draw_item(view, item, item.material, false);
        for (const Material* overlay : item.overlays) draw_item(view, item, overlay, true);
    }
    glDisable(GL_BLEND);
    // glClear obeys the depth mask: if the last item was blended and writing stayed off, the next
    // frame's depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);

    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Colour is all that is copied; GL does not allow a linear filter when blitting depth.
        glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Whatever is drawn next, such as the full-size UI, starts with the whole window and without
    // depth testing or culling.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// Sets every piece of state that can differ between items, so nothing carries over from the item
// before. Expects draw() to have bound the program and set the frame's uniforms.
void SceneRenderer::draw_item(const SceneView& view, const DrawItem& item, const Material* material, bool overlay) {
    // One shared default material stands in for a null one.
    static const Material plain;
    if (!material) material = &plain;
    const Mesh& mesh = meshes_[static_cast<size_t>(item.shape)];
    // A two-sided mesh is seen from behind as well; the shader turns the normal round for those
    // pixels.
    if (mesh.two_sided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    // An overlay is blended even at full alpha, where it simply covers what lies below. For the
    // main material the colour's alpha decides, and alpha in the texture alone does not switch
    // blending on.
    const bool blend = overlay || material->color.a < 1;
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against depth but do not write it, so they cannot hide
        // something drawn after them.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, item.model.m);
    const auto nm = normal_matrix(item.model);
    glUniformMatrix3fv(u_.normal_matrix, 1, GL_FALSE, nm.data());
    glUniform4f(u_.color, material->color.r, material->color.g, material->color.b, material->color.a);
    glUniform3f(u_.emission, material->emission_color.r, material->emission_color.g, material->emission_color.b);
    // An unlit material skips the lights, but emission, fog and brightness still apply to it.
    glUniform1i(u_.lit, material->shader == Material::lit_shader ? 1 : 0);
    // The shader samples u_texture for every pixel, so something has to be bound even when the
    // material names no texture.
    glBindTexture(GL_TEXTURE_2D, material->texture.empty() ? textures_.white()
                                                           : textures_.get(material->texture_file(assets_dir_), true));

    float position[max_lights_per_shape * 4] = {}, direction[max_lights_per_shape * 4] = {},
          color[max_lights_per_shape * 4] = {}, inner[max_lights_per_shape] = {};
    // item.lights indexes this same view's lights. pick_lights() caps light_count at
    // max_lights_per_shape, which keeps the writes inside these arrays.
    for (int i = 0; i < item.light_count; ++i) {
        const LightData& l = view.lights[static_cast<size_t>(item.lights[static_cast<size_t>(i)])];
        float* p = position + i * 4;
        float* d = direction + i * 4;
        float* c = color + i * 4;
        p[0] = l.position.x, p[1] = l.position.y, p[2] = l.position.z;
        // The shader tells the types apart with thresholds at 0.5 and 1.5, matching 0, 1 and 2
        // here.
        p[3] = l.type == LightType::Directional ? 0.0f : (l.type == LightType::Point ? 1.0f : 2.0f);
        d[0] = l.direction.x, d[1] = l.direction.y, d[2] = l.direction.z, d[3] = l.cos_outer;
        // Intensity is folded into the colour, so values may exceed 1: 0.5 at intensity 3 is sent
        // as 1.5.
        c[0] = l.color.r * l.intensity, c[1] = l.color.g * l.intensity, c[2] = l.color.b * l.intensity, c[3] = l.range;
        inner[i] = l.cos_inner;
    }
    // The count is sent even when it is 0, because uniforms keep the previous item's value. The
    // arrays can then stay stale, as the shader stops at the count.
    glUniform1i(u_.light_count, item.light_count);
    if (item.light_count > 0) {
        glUniform4fv(u_.light_position, item.light_count, position);
        glUniform4fv(u_.light_direction, item.light_count, direction);
        glUniform4fv(u_.light_color, item.light_count, color);
        glUniform1fv(u_.light_inner, item.light_count, inner);
    }
    glBindVertexArray(mesh.vao);
    // With an index buffer bound in the vertex array, nullptr means offset 0 in that buffer.
    glDrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace nw::frontend
