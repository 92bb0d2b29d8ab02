/*
 * Draws one frame's UI by filling ImGui's background draw list and then sending that list to GL
 * with its own shader and buffers. After init(), each draw() rebuilds the font atlas if a new font
 * was asked for, walks the picture's items in order, adds the touch controls and the caller's
 * overlay, and ends in render(). Items on a world canvas are projected to screen pixels first, so
 * the GL stage sees only 2D triangles. Fonts load lazily: font_for() records an unknown file and
 * lends the built-in font until the next frame.
 */
#include "frontend/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include <epoxy/gl.h>
#include <imgui.h>

#include "frontend/rich_text.h"
#include "platform/core/scene.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/font_face.h"
#include "platform/ui/text.h"

namespace nw::frontend {

// [SECTION] GL drawing of ImGui's lists, fonts, colours

namespace {

constexpr const char* ui_vertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

constexpr const char* ui_fragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

// Glyphs are baked at this pixel height and scaled for other sizes.
constexpr float bake_size = 48;

// Each channel is clamped and rounded to the nearest byte, so 0.5 becomes 128 (127.5 rounded up).
ImU32 to_im(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(clamp01(v) * 255)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Weighted brightness, with green counting most; white gives 1 and black 0. It picks between a
// dark and a light text outline.
float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The GL name travels inside ImGui's pointer-sized texture handle, and render() casts it back
// before binding.
ImTextureID as_texture(unsigned id) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)); }

// Screen pixels of a world point, or nullopt behind the camera.
std::optional<ImVec2> project(const Mat4& vp, Vec3 p, int width, int height) {
    // Matrix times column vector, one row at a time. The z row is left out because the UI is drawn
    // without a depth test.
    const float x = vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3);
    const float y = vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3);
    const float w = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
    // This also drops points just in front of the camera, where dividing by a tiny w would throw
    // them far off the screen.
    if (w < 0.05f) return std::nullopt;
    // From -1..1 to pixels, with y flipped because screen rows count down. On an 800 x 600 screen,
    // x / w = 0.5 and y / w = 0.5 give pixel (600, 150).
    return ImVec2{(x / w * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - y / w * 0.5f) * static_cast<float>(height)};
}

}  // namespace

struct UiRenderer::FontEntry {
    // Points into ImGui's atlas, so it is valid only until the next rebuild_fonts(). Null means
    // not baked yet or not loadable, and font_for() then answers with the built-in entry.
    ImFont* font = nullptr;
    float height_per_em = 1.117f;  // ImGui sizes are ascent-to-descent; ours are em sizes
    bool tried = false;
};

struct UiRenderer::Impl {
    ImGuiContext* context = nullptr;
    ShaderProgram program;
    int u_projection = -1, u_texture = -1;
    // GL names; 0 means not created, which the destructor and rebuild_fonts() test for.
    unsigned vao = 0, vbo = 0, ibo = 0, font_texture = 0;
    TextureCache textures;
    std::map<std::string, FontEntry> fonts;  // by TrueType file; "" is the built-in font
    // Set when font_for() meets a new file, cleared by rebuild_fonts().
    bool fonts_dirty = true;
    std::unordered_map<int, const Text*> texts;  // by object instance id, this frame
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}

// The zero and null checks cover a renderer whose init() failed or never ran. The texture cache is
// destroyed after this body and deletes GL textures as well, so the GL context has to outlive the
// whole object.
UiRenderer::~UiRenderer() {
    if (impl_->font_texture) glDeleteTextures(1, &impl_->font_texture);
    if (impl_->vao) glDeleteVertexArrays(1, &impl_->vao);
    if (impl_->vbo) glDeleteBuffers(1, &impl_->vbo);
    if (impl_->ibo) glDeleteBuffers(1, &impl_->ibo);
    if (impl_->context) ImGui::DestroyContext(impl_->context);
}

bool UiRenderer::init(bool es, std::string& error) {
    if (!impl_->program.build(es, ui_vertex, ui_fragment, error)) return false;
    impl_->u_projection = impl_->program.uniform("u_projection");
    impl_->u_texture = impl_->program.uniform("u_texture");
    impl_->context = ImGui::CreateContext();
    // ImGui works on a global current context, so it must be set before GetIO() here, and again at
    // the start of each draw().
    ImGui::SetCurrentContext(impl_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own is kept between runs
    io.LogFilename = nullptr;
    glGenVertexArrays(1, &impl_->vao);
    glGenBuffers(1, &impl_->vbo);
    glGenBuffers(1, &impl_->ibo);
    // The built-in entry has to exist before the first rebuild, since font_for() falls back to it
    // for fonts that are not ready.
    impl_->fonts[""] = {};
    rebuild_fonts();
    return true;
}

// Finds the entry for a font file, treating the built-in font's path and an empty name as the same
// key. A file that could not be loaded keeps its null entry, so it is not tried again on its own
// account and goes on drawing with the built-in font. The returned reference stays valid when
// other fonts are added, because std::map does not move its nodes.
UiRenderer::FontEntry& UiRenderer::font_for(const std::string& file) {
    const std::string& builtin = FontFace::builtin().file();
    const std::string key = file == builtin ? "" : file;
    auto [it, added] = impl_->fonts.try_emplace(key);
    if (added) impl_->fonts_dirty = true;  // baked before the next frame; the built-in font stands in now
    if (!it->second.font) return impl_->fonts[""];
    return it->second;
}

void UiRenderer::rebuild_fonts() {
    ImGuiIO& io = ImGui::GetIO();
    // Clearing frees all ImFont objects, so each entry's pointer is reset and the font added again
    // in the loop below.
    io.Fonts->Clear();
    for (auto& [file, entry] : impl_->fonts) {
        const std::string path = file.empty() ? FontFace::builtin().file() : file;
        entry.font = nullptr;
        // The built-in font's proportions are the default, matching the font that stands in when
        // this one does not load.
        entry.height_per_em = FontFace::builtin().ascent(1) - FontFace::builtin().descent(1);
        // Only a file that reads as a font is handed to ImGui, which stops on one it cannot use.
        std::string problem;
        auto face = path.empty() ? nullptr : FontFace::load(path, problem);
        if (face) {
            ImFontConfig config;
            config.OversampleH = 2;
            config.OversampleV = 1;
            entry.font = io.Fonts->AddFontFromFileTTF(path.c_str(), bake_size, &config);
            // Height from ascent to descent for one em, which converts our sizes to ImGui's: at
            // 1.117, a 20 pixel em size is asked for as 22.34.
            entry.height_per_em = face->ascent(1) - face->descent(1);
        }
        // Only the built-in entry gets ImGui's own font as a last resort. Other entries stay null,
        // which is what makes font_for() redirect them.
        if (!entry.font && file.empty()) entry.font = io.Fonts->AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // This call bakes the atlas if needed. The pixels belong to the atlas and are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // The GL name is created once and reused, so a later rebuild replaces the image and not the
    // texture.
    if (!impl_->font_texture) glGenTextures(1, &impl_->font_texture);
    glBindTexture(GL_TEXTURE_2D, impl_->font_texture);
    // GL's default minifying filter expects mipmaps, and none are made here; without this line the
    // texture would be incomplete and glyphs would not show.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Text commands take their texture from the atlas, so the handle must be set before any text
    // is added to a list.
    io.Fonts->SetTexID(as_texture(impl_->font_texture));
    impl_->fonts_dirty = false;
}

// [SECTION] drawing one frame

namespace {

struct Painter {
    ImDrawList& list;
    UiRenderer& ui;
    TextureCache& textures;

    void image(const PictureItem& item, ImVec2 a, ImVec2 b, Color color) {
        // A picture without a texture is a plain rectangle: white multiplied by the tint.
        const unsigned tex = item.texture.empty() ? textures.white() : textures.get(item.texture, false);
        const ImU32 col = to_im(color);
        if (col >> IM_COL32_A_SHIFT == 0) return;
        // Textures are uploaded bottom row first: v = 1 is the picture's top edge.
        const float fill = clamp01(item.fill);
        // Fill matters only for filled images; all others, and a full one, take the whole picture.
        if (item.image_type != ImageType::Filled || fill >= 1) {
            list.AddImage(as_texture(tex), a, b, {0, 1}, {1, 0}, col);
            return;
        }
        if (fill <= 0) return;
        switch (item.fill_method) {
            case ImageFillMethod::Horizontal:
                // Rectangle and texture are cut at the same fraction, so the picture is cropped
                // and not squeezed. From x = 100 to 300 with fill 0.25, the right edge is 150 and
                // u ends at 0.25.
                list.AddImage(as_texture(tex), a, {a.x + (b.x - a.x) * fill, b.y}, {0, 1}, {fill, 0}, col);
                break;
            case ImageFillMethod::Vertical:
                // The bottom edge stays and the top moves. From y = 100 to 300 with fill 0.25, the
                // top is 250 and v there is 0.25.
                list.AddImage(as_texture(tex), {a.x, b.y - (b.y - a.y) * fill}, b, {0, fill}, {1, 0}, col);
                break;
            case ImageFillMethod::Radial360: radial(tex, a, b, fill, col); break;
        }
    }

    // The part of the rectangle a hand sweeps clockwise from twelve o'clock through `fill` of a turn.
    void radial(unsigned tex, ImVec2 a, ImVec2 b, float fill, ImU32 col) {
        // Built as a fan: one vertex in the centre and n on the rectangle's edge, giving n - 1
        // triangles.
        const ImVec2 c{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        const float hw = (b.x - a.x) * 0.5f, hh = (b.y - a.y) * 0.5f;
        // An empty rectangle would divide by zero in uv_of. Written as a negation, the test also
        // turns away NaN sizes.
        if (!(hw > 0 && hh > 0)) return;
        constexpr int steps = 64;
        // Rim points in proportion to the sweep: fill 0.25 gives 16 + 1 = 17. At least two are
        // needed for one triangle, and for the division by n - 1 below.
        const int n = std::max(2, static_cast<int>(std::ceil(fill * steps)) + 1);
        auto uv_of = [&](ImVec2 p) { return ImVec2{(p.x - a.x) / (b.x - a.x), 1 - (p.y - a.y) / (b.y - a.y)}; };
        list.PushTextureID(as_texture(tex));
        // The reserved counts must match exactly what is written below: three indices per
        // triangle, and the rim points plus the centre.
        list.PrimReserve((n - 1) * 3, n + 1);
        // Taken before the first vertex is written, because PrimWriteVtx advances this counter.
        // The centre is base and the rim starts at base + 1.
        const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
        list.PrimWriteVtx(c, uv_of(c), col);
        for (int i = 0; i < n; ++i) {
            const float angle = 2 * pi * fill * static_cast<float>(i) / static_cast<float>(n - 1);
            // Screen y grows downward, so -cos starts the hand pointing up and sin moves it to the
            // right. With half sizes 100 and 50, a hand at 45 degrees meets the top edge first, at
            // 50 right of and 50 above the centre.
            const float dx = std::sin(angle), dy = -std::cos(angle);
            // Out from the centre to the rectangle's edge along that direction.
            const float t = std::min(dx != 0 ? hw / std::fabs(dx) : 1e9f, dy != 0 ? hh / std::fabs(dy) : 1e9f);
            const ImVec2 p{c.x + dx * t, c.y + dy * t};
            list.PrimWriteVtx(p, uv_of(p), col);
        }
        for (int i = 0; i + 1 < n; ++i) {
            // Each triangle is the centre, rim point i and rim point i + 1.
            list.PrimWriteIdx(base);
            list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
            list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
        }
        list.PopTextureID();
    }
};

}  // namespace

void UiRenderer::text(ImDrawList& list, Vec2 top_left, float size, unsigned color, std::string_view s, bool outline) {
    FontEntry& f = font_for("");
    const float px = size * f.height_per_em;
    const ImVec2 at{top_left.x, top_left.y};
    if (outline) {
        // The outline grows with the text but is never thinner than a pixel: 2 pixels at a height
        // of 40.
        const float o = std::max(1.0f, px / 20);
        // The outline fades with the text at three quarters of its alpha: 255 gives 191.
        const ImU32 dark = IM_COL32(0, 0, 0, ((color >> IM_COL32_A_SHIFT) & 0xff) * 3 / 4);
        for (ImVec2 d : {ImVec2{-o, -o}, ImVec2{o, -o}, ImVec2{-o, o}, ImVec2{o, o}})
            list.AddText(f.font, px, {at.x + d.x, at.y + d.y}, dark, s.data(), s.data() + s.size());
    }
    // Drawn after the outline copies so that it covers them. Begin and end are both passed because
    // a string_view need not end in a zero.
    list.AddText(f.font, px, at, color, s.data(), s.data() + s.size());
}

float UiRenderer::text_width(float size, std::string_view s) {
    FontEntry& f = font_for("");
    const float px = size * f.height_per_em;
    // The huge width limit and the wrap width of 0 measure the text without breaking it. The size
    // is converted as in text(), so both agree.
    return f.font->CalcTextSizeA(px, 1e9f, 0, s.data(), s.data() + s.size()).x;
}

void UiRenderer::draw(const UiPicture& picture, const Scene& scene, const SceneView& view, int width, int height,
                      const UiDrawState& state) {
    ImGui::SetCurrentContext(impl_->context);
    // This must come before NewFrame(), because ImGui locks the atlas while a frame is open. A
    // font first met during this frame therefore waits for the next.
    if (impl_->fonts_dirty) rebuild_fonts();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    // The background list needs no ImGui window. Later entries cover earlier ones, so the order of
    // the calls below is the stacking order.
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    Painter painter{list, *this, impl_->textures};

    impl_->texts.clear();
    // Only texts that may contain tags are indexed. The pointers come from the scene and are
    // collected afresh each frame, so that none from an earlier frame is used.
    for (const Text* t : scene.find_objects_of_type<Text>())
        if (t->rich_text && t->text.find('<') != std::string::npos) impl_->texts[t->object().instance_id()] = t;

    // Where an item's points land on the screen: as they are, or through its world canvas.
    auto to_screen = [&](const PictureItem& item, Vec2 p) -> std::optional<ImVec2> {
        // A negative index means the item is already in screen pixels.
        if (item.world_canvas < 0) return ImVec2{p.x, p.y};
        const PictureWorldCanvas& wc = picture.world_canvases[static_cast<size_t>(item.world_canvas)];
        // Canvas points lie in the plane z = 0 of the canvas's own transform, which takes them
        // into the world before the camera projects them.
        const Mat4 m = Mat4::trs(wc.position, Quat::from_euler(wc.rotation), wc.scale);
        return project(view.view_projection, m.transform_point({p.x, p.y, 0}), width, height);
    };

    auto draw_line = [&](const PictureItem& item, const PictureLine& line, Color color, const RichText* rich,
                         size_t& cursor) {
        FontEntry& f = font_for(item.font_file);
        // The line's top-left corner and how many screen pixels one unit of its space covers.
        const bool world = item.world_canvas >= 0;
        // World rectangles have y up from their lower-left corner, screen ones y down from the
        // top, so the top edge is computed differently.
        const Vec2 top_left = world ? Vec2{line.rect.x, line.rect.y + line.rect.height} : Vec2{line.rect.x, line.rect.y};
        auto p0 = to_screen(item, top_left);
        if (!p0) return;
        float units = 1;
        if (world) {
            // Projects a second point one canvas unit further down; its distance to the first is
            // the scale. If they land at (400, 300) and (400, 312), one unit is 12 pixels. The
            // whole line uses the scale found at its corner.
            auto p1 = to_screen(item, top_left + Vec2{0, -1});
            if (!p1) return;
            units = std::hypot(p1->x - p0->x, p1->y - p0->y);
        }
        const float base_px = item.font_size * f.height_per_em * units;
        // Text of a pixel or less is skipped, and so is a size that came out as NaN.
        if (!(base_px > 1)) return;
        auto run = [&](ImVec2 at, std::string_view s, Color c, bool bold, float px) {
            const ImU32 col = to_im(c);
            // An outline of the opposite lightness keeps any text colour readable over any
            // part of a dark scene (and is lost against a backdrop of its own kind).
            const float o = std::max(1.0f, px / 20);
            const ImU32 edge = luminance(c) > 0.35f ? IM_COL32(0, 0, 0, static_cast<int>(c.a * 190))
                                                    : IM_COL32(235, 235, 235, static_cast<int>(c.a * 150));
            for (ImVec2 d : {ImVec2{-o, -o}, ImVec2{o, -o}, ImVec2{-o, o}, ImVec2{o, o}})
                list.AddText(f.font, px, {at.x + d.x, at.y + d.y}, edge, s.data(), s.data() + s.size());
            list.AddText(f.font, px, at, col, s.data(), s.data() + s.size());
            // Bold: the same glyphs again, a little to the right.
            if (bold) list.AddText(f.font, px, {at.x + std::max(1.0f, px / 28), at.y}, col, s.data(), s.data() + s.size());
            // The width goes back to the caller, which places the next run after it.
            return f.font->CalcTextSizeA(px, 1e9f, 0, s.data(), s.data() + s.size()).x;
        };
        // Searching from the end of the previous line keeps repeated words apart. For plain text
        // "go go" broken into two lines, the first is found at 0 and moves the cursor to 2, so the
        // second is found at 3.
        const size_t at = rich ? rich->plain.find(line.text, cursor) : std::string::npos;
        // Without styles, or when the line does not occur in the plain text, the line is drawn
        // whole in the item's colour and size.
        if (!rich || at == std::string::npos) {
            run(*p0, line.text, color, false, base_px);
            return;
        }
        cursor = at + line.text.size();
        float x = p0->x;
        for (const RichSpan& span : rich->spans) {
            // The part of the span that lies on this line. A span of 3 to 10 on a line of 5 to 12
            // gives 5 to 10; no overlap gives b >= e.
            const size_t b = std::max(span.begin, at), e = std::min(span.end, cursor);
            if (b >= e) continue;
            const float px = span.size > 0 ? span.size * f.height_per_em * units : base_px;
            Color c = span.color.value_or(color);
            // Multiplying by the item's alpha lets a fading text fade its coloured spans too.
            c.a *= color.a;
            // A larger run keeps its baseline on the line's baseline.
            const float rise = (px - base_px) * (f.font->Ascent / f.font->FontSize);
            // Runs share a baseline, not a top edge: with an ascent of 0.8 of the font height, a
            // 30 pixel run on a 20 pixel line starts 8 pixels higher.
            x += run({x, p0->y - rise}, std::string_view(rich->plain).substr(b, e - b), c, span.bold, px);
        }
    };

    // A box passes through both halves of this loop: its background first, then its lines on top.
    for (const PictureItem& item : picture.items) {
        if (item.kind == PictureItem::Kind::Image || item.kind == PictureItem::Kind::Box) {
            Color c = item.color;
            // Object 0 stands for nothing held, so it must not match items whose object is 0.
            if (state.pressed_object != 0 && item.object == state.pressed_object && item.kind == PictureItem::Kind::Image)
                c = {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
            if (item.world_canvas >= 0) {
                const Rect& r = item.rect;  // lower-left corner in the canvas plane
                auto tl = to_screen(item, {r.x, r.y + r.height}), tr = to_screen(item, {r.x + r.width, r.y + r.height}),
                     br = to_screen(item, {r.x + r.width, r.y}), bl = to_screen(item, {r.x, r.y});
                // If any corner cannot be projected, the whole quad is skipped, as it has no
                // usable outline on the screen.
                if (tl && tr && br && bl) {
                    const unsigned tex = item.texture.empty() ? impl_->textures.white() : impl_->textures.get(item.texture, false);
                    list.AddImageQuad(as_texture(tex), *tl, *tr, *br, *bl, {0, 1}, {1, 1}, {1, 0}, {0, 0}, to_im(c));
                }
            } else {
                painter.image(item, {item.rect.x, item.rect.y}, {item.rect.right(), item.rect.bottom()}, c);
            }
            // The frame sits 2 pixels outside the image and is drawn right after it, so later
            // items can cover it.
            if (item.kind == PictureItem::Kind::Image && picture.selected != 0 && item.object == picture.selected &&
                item.world_canvas < 0)
                list.AddRect({item.rect.x - 2, item.rect.y - 2}, {item.rect.right() + 2, item.rect.bottom() + 2},
                             IM_COL32(255, 236, 170, 220), 3, 0, 2);
        }
        if (item.kind == PictureItem::Kind::Text || item.kind == PictureItem::Kind::Box) {
            const Color color = item.kind == PictureItem::Kind::Box ? item.text_color : item.color;
            std::optional<RichText> rich;
            if (item.kind == PictureItem::Kind::Text)
                if (auto it = impl_->texts.find(item.object); it != impl_->texts.end()) {
                    // Spans index into the tag-free text, so they apply only while that text
                    // equals the item's. Otherwise the item is drawn unstyled.
                    rich = parse_rich_text(it->second->text);
                    if (rich->plain != item.text) rich.reset();  // changed since the picture was taken
                }
            // Shared by all lines of the item, so each search goes on where the last one ended.
            size_t cursor = 0;
            for (const PictureLine& line : item.lines) draw_line(item, line, color, rich ? &*rich : nullptr, cursor);
        }
    }

    if (state.touch) {
        const TouchControls& t = *state.touch;
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const auto alpha = static_cast<int>(clamp01(state.touch_opacity) * 255);
        // Control positions are fractions of the window with y up: (0.94, 0.9) on 1600 x 900 is
        // pixel (1504, 90). Radii are scaled by the height alone, which keeps the circles round at
        // any aspect ratio.
        auto at = [&](Vec2 f) { return ImVec2{f.x * w, (1 - f.y) * h}; };
        const ImVec2 stick = at(t.stick_center);
        list.AddCircleFilled(stick, t.stick_radius * h, IM_COL32(20, 20, 24, alpha / 2), 48);
        list.AddCircle(stick, t.stick_radius * h, IM_COL32(230, 230, 230, alpha), 48, 3);
        // The stick's y points up, hence the minus. At full deflection the knob's centre lies on
        // the ring.
        list.AddCircleFilled({stick.x + state.stick_value.x * t.stick_radius * h, stick.y - state.stick_value.y * t.stick_radius * h},
                             t.stick_radius * h * 0.4f, IM_COL32(230, 230, 230, alpha), 32);
        const ImVec2 use = at(t.use_center);
        list.AddCircleFilled(use, t.use_radius * h, IM_COL32(40, 40, 48, alpha), 40);
        list.AddCircle(use, t.use_radius * h, IM_COL32(230, 230, 230, alpha), 40, 3);
        const float label = t.use_radius * h * 0.55f;
        // Half the measured width centres the label sideways.
        text(list, {use.x - text_width(label, "USE") / 2, use.y - label * 0.55f}, label, IM_COL32(255, 255, 255, alpha), "USE", false);
        const float pr = 0.05f * h;
        const ImVec2 pause = at({0.94f, 0.9f});
        list.AddCircleFilled(pause, pr, IM_COL32(40, 40, 48, alpha), 32);
        list.AddRectFilled({pause.x - pr * 0.35f, pause.y - pr * 0.4f}, {pause.x - pr * 0.1f, pause.y + pr * 0.4f}, IM_COL32(230, 230, 230, alpha));
        list.AddRectFilled({pause.x + pr * 0.1f, pause.y - pr * 0.4f}, {pause.x + pr * 0.35f, pause.y + pr * 0.4f}, IM_COL32(230, 230, 230, alpha));
    }
    // The overlay is called last to lie on top, and before Render(), which closes the frame's
    // lists. It may call text() and text_width() here.
    if (state.overlay) state.overlay(list);

    ImGui::Render();
    render(width, height);
}

void UiRenderer::render(int width, int height) {
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->CmdListsCount == 0) return;
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colours are blended by source alpha. The alpha channel uses a factor of ONE, so coverage
    // builds up in the target and is not multiplied by alpha twice.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // List order alone decides what covers what, so the depth of the 3D picture must not reject
    // the UI.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    impl_->program.use();
    const float l = 0, r = static_cast<float>(width), t = 0, b = static_cast<float>(height);
    // Column by column, as GL expects. It maps x from 0..width to -1..1 and y from 0..height to
    // 1..-1: at width 800, x = 600 gives 0.5.
    const float projection[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    glUniformMatrix4fv(impl_->u_projection, 1, GL_FALSE, projection);
    glUniform1i(impl_->u_texture, 0);
    glActiveTexture(GL_TEXTURE0);
    // The vertex array records the index buffer and the attribute pointers, so it is bound before
    // them.
    glBindVertexArray(impl_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, impl_->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl_->ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Each pointer refers to the array buffer bound at this moment. The uploads below refill that
    // same buffer, so the pointers hold for all lists.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Normalised, so the colour bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* cmds = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cmds->VtxBuffer.Size * static_cast<int>(sizeof(ImDrawVert))),
                     cmds->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cmds->IdxBuffer.Size * static_cast<int>(sizeof(ImDrawIdx))),
                     cmds->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : cmds->CmdBuffer) {
            if (cmd.UserCallback) continue;
            const ImVec4 clip = cmd.ClipRect;
            // Empty clip rectangles draw nothing, and a negative size would be a GL error in
            // glScissor.
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            // GL measures the scissor from the bottom of the window: at height 600, a clip from y
            // = 100 to 250 starts at 350 and is 150 high.
            glScissor(static_cast<int>(clip.x), static_cast<int>(static_cast<float>(height) - clip.w),
                      static_cast<int>(clip.z - clip.x), static_cast<int>(clip.w - clip.y));
            glBindTexture(GL_TEXTURE_2D, static_cast<unsigned>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // IdxOffset counts indices while GL wants bytes, hence the multiplication by the index
            // size.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
        }
    }
    // A scissor left on would also limit a later glClear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace nw::frontend
