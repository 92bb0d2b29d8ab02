// nightward map: a top-down picture (PNG) of one level, drawn from its layout: walls, floor,
// doors coloured by their lock, pads, notes, cards, keys, lights, enemies, spawn and goal, with
// a legend; --route also plays the level with the autoplayer and draws the way it walked.

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include "commands.h"
#include "level_layout/autoplay_road.h"
#include "level_layout/autoplayer.h"
#include "level_layout/level_checks.h"
#include "level_layout/level_generator.h"
#include "level_layout/level_planner.h"
#include "platform/core/log.h"
#include "platform/core/read_stream.h"
#include "platform/engine/engine.h"
#include "platform/ui/font_face.h"

namespace nw::cli {

namespace {

// The name that opens this subcommand's error lines.
constexpr std::string_view command = "map";
// Pixels along one side of a layout cell; the piece sizes in draw_map are chosen against it.
constexpr int cell_px = 22;
constexpr int margin = 24;
constexpr int legend_width = 250;
constexpr int title_height = 34;

using Rgb = std::array<unsigned char, 3>;

const Rgb background{18, 18, 22}, floor_rgb{52, 54, 60}, wall_rgb{160, 162, 172}, open_door{90, 200, 100},
    pin_door{245, 150, 40}, simple_door_rgb{160, 110, 60}, pad_rgb{40, 220, 230}, note_rgb{235, 228, 200},
    key_rgb{250, 225, 60}, light_rgb{120, 110, 60}, enemy_rgb{230, 40, 160}, spawn_rgb{70, 140, 255},
    flicker_rgb{200, 170, 40}, hint_rgb{150, 120, 255},
    goal_rgb{60, 255, 120}, route_rgb{255, 190, 70}, text_rgb{230, 230, 235};

// A colour missing from the table is drawn in the same red as RED.
Rgb card_rgb(const std::string& color) {
    static const std::map<std::string, Rgb> colors = {
        {"RED", {225, 50, 50}},      {"GREEN", {40, 170, 60}},    {"BLUE", {60, 110, 235}},  {"YELLOW", {235, 215, 40}},
        {"PURPLE", {160, 70, 210}},  {"BLACK", {90, 90, 90}},     {"WHITE", {250, 250, 250}}, {"BRONZE", {190, 120, 60}},
        {"SILVER", {190, 195, 205}}, {"GOLD", {240, 190, 30}},    {"PLATINUM", {215, 225, 235}}};
    auto it = colors.find(color);
    return it == colors.end() ? Rgb{225, 50, 50} : it->second;
}

// An RGB picture with the few shapes a map needs, and text in the built-in face.
class Picture {
public:
    // Three bytes a pixel, row after row from the top, starting out as plain background.
    Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h * 3)) {
        for (int i = 0; i < w * h; ++i) std::copy(background.begin(), background.end(), px_.begin() + i * 3);
        const std::string& file = FontFace::builtin().file();
        std::ifstream in(file, std::ios::binary);
        // The font info keeps pointing into these bytes, so font_data_ must stay unchanged and in
        // place for as long as text() is used.
        read_rest(in, font_data_);
        // If the font cannot be read or set up, text() draws nothing and the shapes are still
        // drawn.
        has_font_ = !font_data_.empty() &&
                    stbtt_InitFont(&font_, reinterpret_cast<const unsigned char*>(font_data_.data()), 0) != 0;
    }
    int width() const { return w_; }
    int height() const { return h_; }

    void blend(int x, int y, Rgb c, float a = 1) {
        // Clips here, for every shape, so the callers may draw past the edges.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        unsigned char* p = &px_[static_cast<size_t>((y * w_ + x) * 3)];
        // Mixes old and new by `a`, from 0 (unchanged) to 1 (replaced). Background red 18 over
        // floor red 52 at 0.35 gives 52 * 0.65 + 18 * 0.35 = 40.1, stored as 40.
        for (size_t i = 0; i < 3; ++i) p[i] = static_cast<unsigned char>(std::lround(p[i] * (1 - a) + c[i] * a));
    }
    void rect(int x, int y, int w, int h, Rgb c, float a = 1) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) blend(i, j, c, a);
    }
    void disc(float cx, float cy, float r, Rgb c, float a = 1) {
        for (int j = static_cast<int>(cy - r - 1); j <= static_cast<int>(cy + r + 1); ++j)
            for (int i = static_cast<int>(cx - r - 1); i <= static_cast<int>(cx + r + 1); ++i) {
                // Measured from the pixel's centre, hence the half.
                const float d = std::hypot(static_cast<float>(i) + 0.5f - cx, static_cast<float>(j) + 0.5f - cy);
                // Softens the rim: with r = 6 a pixel is at full strength up to 5.5 from the
                // centre, at half strength at 6, and untouched beyond.
                if (d <= r) blend(i, j, c, a * std::clamp(r - d + 0.5f, 0.0f, 1.0f));
            }
    }
    // A row of overlapping discs about half a pixel apart: a length of 10 takes 20 steps and 21
    // discs. The minimum of one step keeps the division below defined when both ends are the same
    // point.
    void line(float x0, float y0, float x1, float y1, Rgb c, float width) {
        const float len = std::hypot(x1 - x0, y1 - y0);
        const int steps = std::max(1, static_cast<int>(len * 2));
        for (int s = 0; s <= steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c);
        }
    }
    // Draws from left to right with `baseline` as the line the letters stand on. Each byte is
    // taken as one code point, without kerning or line breaks.
    void text(int x, int baseline, const std::string& s, float size, Rgb c) {
        if (!has_font_) return;
        const float scale = stbtt_ScaleForPixelHeight(&font_, size);
        float pen = static_cast<float>(x);
        for (const char byte : s) {
            // Through unsigned char, so a byte above 127 does not turn into a negative code point.
            const auto ch = static_cast<unsigned char>(byte);
            int advance = 0, lsb = 0, x0, y0, x1, y1;
            stbtt_GetCodepointHMetrics(&font_, ch, &advance, &lsb);
            stbtt_GetCodepointBitmapBox(&font_, ch, scale, scale, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            // A space has an empty box: nothing is drawn, but the pen still moves on below.
            if (gw > 0 && gh > 0) {
                std::vector<unsigned char> glyph(static_cast<size_t>(gw * gh));
                stbtt_MakeCodepointBitmap(&font_, glyph.data(), gw, gh, gw, scale, scale, ch);
                // Each glyph value is coverage from 0 to 255, used as the blending strength so the
                // edges come out smooth.
                for (int j = 0; j < gh; ++j)
                    for (int i = 0; i < gw; ++i)
                        blend(static_cast<int>(pen) + x0 + i, baseline + y0 + j, c, glyph[static_cast<size_t>(j * gw + i)] / 255.0f);
            }
            pen += static_cast<float>(advance) * scale;
        }
    }
    bool write_png(const std::string& file) const {
        // The last argument is the length of a row in bytes; the rows are packed without padding.
        return stbi_write_png(file.c_str(), w_, h_, 3, px_.data(), w_ * 3) != 0;
    }

private:
    int w_, h_;
    std::vector<unsigned char> px_;
    std::string font_data_;
    stbtt_fontinfo font_{};
    bool has_font_ = false;
};

// Level and seed stay text until run_map parses them, so a bad number gets the shared usage error
// line with its allowed range.
struct MapOptions {
    std::string scene;
    std::string level;
    std::string out;
    bool route = false;
    std::optional<std::string> seed;
    std::string content;
};

// Paints from back to front: cells, grid, pieces, spawn and goal, then the route. Later shapes
// cover earlier ones, so the order matters. The legend is collected on the way and written last,
// when it is known what the level contains. `route` holds world positions and may be empty.
int draw_map(const game::LevelLayout& L, const std::vector<Vec3>& route, const std::string& out) {
    using game::Cell;
    using game::PieceKind;
    const int grid_w = L.cols() * cell_px, grid_h = L.rows() * cell_px;
    // The three margins lie left of the grid, between grid and legend, and on the right: 20
    // columns give 72 + 440 + 250 = 762 pixels. The minimum height of 560 leaves a small level
    // room for its legend.
    Picture pic(margin * 3 + grid_w + legend_width, std::max(title_height + margin * 2 + grid_h, 560));
    const int gx = margin, gy = title_height + margin;
    // Centre of a cell in pixels: cell (0, 0) is at x = 24 + 11 = 35 and y = 58 + 11 = 69.
    auto cx = [&](Cell c) { return static_cast<float>(gx + c.col * cell_px) + cell_px / 2.0f; };
    auto cy = [&](Cell c) { return static_cast<float>(gy + c.row * cell_px) + cell_px / 2.0f; };

    const std::string title = L.title.empty() ? std::string() : ": " + L.title.front();
    pic.text(margin, 24, fmt::format("{} level {}{}", L.scene, L.level, title), 20, text_rgb);

    for (int r = 0; r < L.rows(); ++r)
        for (int c = 0; c < L.cols(); ++c) {
            const Cell cell{r, c};
            // Void cells keep the background colour.
            if (L.is_void(cell)) continue;
            pic.rect(gx + c * cell_px, gy + r * cell_px, cell_px, cell_px, L.is_wall(cell) ? wall_rgb : floor_rgb);
        }
    // Grid lines on the floor, faintly, so cells can be counted.
    for (int r = 0; r < L.rows(); ++r)
        for (int c = 0; c < L.cols(); ++c)
            if (!L.is_wall({r, c}) && !L.is_void({r, c})) {
                // Along the top and left edges only, so neighbouring cells do not double a line.
                pic.rect(gx + c * cell_px, gy + r * cell_px, cell_px, 1, background, 0.35f);
                pic.rect(gx + c * cell_px, gy + r * cell_px, 1, cell_px, background, 0.35f);
            }

    bool any_manual = false;
    std::vector<std::pair<Rgb, std::string>> legend = {{wall_rgb, "wall"}, {floor_rgb, "floor"}};
    auto add_legend = [&](Rgb c, const std::string& what) {
        // Entries are told apart by their text, not their colour, and keep the order in which they
        // first appear.
        if (std::none_of(legend.begin(), legend.end(), [&](auto& e) { return e.second == what; })) legend.push_back({c, what});
    };
    for (const auto& [symbol, p] : L.legend) {
        for (const Cell cell : p.cells) {
            const float x = cx(cell), y = cy(cell);
            const float half = cell_px / 2.0f;
            switch (p.kind) {
            case PieceKind::Door:
            case PieceKind::SimpleDoor: {
                // The checks run from a simple door to a PIN lock to a card, and the first that
                // fits decides. A door with both a PIN and a card is therefore shown as
                // PIN-locked.
                Rgb c = open_door;
                std::string what = "door";
                if (p.kind == PieceKind::SimpleDoor) c = simple_door_rgb, what = "simple door (key, T)";
                else if (game::door_is_pin_locked(p)) c = pin_door, what = "door locked by a PIN";
                else if (!game::door_card(p).empty())
                    c = card_rgb(game::door_card(p)), what = fmt::format("door needing the {} card", game::door_card(p));
                // A door whose direction cannot be told is drawn along x as well.
                const bool across = game::door_yaw(L, cell).value_or(0) == 0;  // leaf along x
                if (across) pic.rect(static_cast<int>(x - half), static_cast<int>(y - 3), cell_px, 6, c);
                else pic.rect(static_cast<int>(x - 3), static_cast<int>(y - half), 6, cell_px, c);
                const std::string& trigger = p.prop("trigger");
                // The dot marks doors the player opens by hand; its legend line is added once,
                // after all pieces.
                if (trigger == "RAY_MANUAL" || trigger == "PROXIMITY_MANUAL") {
                    pic.disc(x, y, 3, text_rgb);
                    any_manual = true;
                }
                add_legend(c, what);
                break;
            }
            case PieceKind::Card:
                // A light card of 12 by 8 with the colour inset by one pixel, so a dark card still
                // stands out from the floor. A card without a colour counts as RED.
                pic.rect(static_cast<int>(x - 6), static_cast<int>(y - 4), 12, 8, text_rgb);
                pic.rect(static_cast<int>(x - 5), static_cast<int>(y - 3), 10, 6, card_rgb(p.prop("color").empty() ? "RED" : p.prop("color")));
                add_legend(card_rgb(p.prop("color").empty() ? "RED" : p.prop("color")),
                           fmt::format("{} key card", p.prop("color").empty() ? "RED" : p.prop("color")));
                break;
            case PieceKind::Pad: {
                // The step from the pad's cell towards its wall; without one, the column to the
                // left is assumed.
                const Cell d = game::pad_wall_direction(L, cell).value_or(Cell{0, -1});
                // Moves the square 11 - 3 = 8 pixels towards the wall. For a wall on the left it
                // starts 8 + 4 = 12 pixels left of the centre, one pixel over the cell's edge, so
                // the pad seems to hang on the wall.
                pic.rect(static_cast<int>(x + static_cast<float>(d.col) * (half - 3) - 4),
                         static_cast<int>(y + static_cast<float>(d.row) * (half - 3) - 4), 8, 8, pad_rgb);
                add_legend(pad_rgb, "PIN pad on the wall");
                break;
            }
            case PieceKind::Note:
                pic.rect(static_cast<int>(x - 4), static_cast<int>(y - 5), 8, 10, note_rgb);
                add_legend(note_rgb, "note with a PIN");
                break;
            case PieceKind::Key:
                pic.disc(x, y, 4, key_rgb);
                add_legend(key_rgb, "key");
                break;
            case PieceKind::Light:
                if (p.prop("flicker") == "yes") {
                    // At half strength, so that what was drawn beneath the light stays visible.
                    pic.disc(x, y, half * 0.9f, flicker_rgb, 0.5f);
                    add_legend(flicker_rgb, "flickering light");
                } else {
                    pic.disc(x, y, half * 0.9f, light_rgb, 0.5f);
                    add_legend(light_rgb, "ceiling light");
                }
                break;
            case PieceKind::Enemy:
                pic.disc(x, y, 6, enemy_rgb);
                // The wake condition is part of the text, so enemies released by different events
                // get separate legend lines of the same colour.
                add_legend(enemy_rgb, p.prop("wake").empty() ? "enemy" : fmt::format("enemy (out after '{}')", p.prop("wake")));
                break;
            case PieceKind::Hint:
                pic.rect(static_cast<int>(x - 3), static_cast<int>(y - 3), 6, 6, hint_rgb);
                add_legend(hint_rgb, "hint: its task ticks here");
                break;
            }
        }
    }
    // The spawn, with a tick where the player looks, and the goal.
    {
        const float x = cx(L.spawn), y = cy(L.spawn);
        // Facing is in degrees, turned into radians. 0 points up the picture and 90 to the right;
        // the cosine is subtracted below because pixel rows grow downwards.
        const float a = static_cast<float>(L.facing) * 3.14159265f / 180;
        pic.disc(x, y, 6, spawn_rgb);
        pic.line(x, y, x + std::sin(a) * 10, y - std::cos(a) * 10, spawn_rgb, 2.5f);
        pic.rect(static_cast<int>(cx(L.goal) - 7), static_cast<int>(cy(L.goal) - 7), 14, 14, goal_rgb);
    }
    // One point makes no line, so a shorter route gets neither drawing nor legend entry.
    if (route.size() > 1) {
        // World position to pixels. x grows with the column but z falls as the row grows, hence
        // the swapped subtraction. The level origin lands in the middle of cell (0, 0), at (35,
        // 69), and one cell size further along x is 22 pixels to the right.
        auto px = [&](Vec3 p) {
            const auto o = game::level_origin(L);
            return std::pair<float, float>{gx + ((p.x - o[0]) / game::layout_cell_size + 0.5f) * cell_px,
                                           gy + ((o[2] - p.z) / game::layout_cell_size + 0.5f) * cell_px};
        };
        for (size_t i = 1; i < route.size(); ++i) {
            auto [x0, y0] = px(route[i - 1]);
            auto [x1, y1] = px(route[i]);
            pic.line(x0, y0, x1, y1, route_rgb, 2);
        }
    }
    legend.push_back({spawn_rgb, "spawn (tick: facing)"});
    legend.push_back({goal_rgb, "goal"});
    if (any_manual) legend.push_back({text_rgb, "dot: opened with the use button"});
    if (route.size() > 1) legend.push_back({route_rgb, "the autoplayer's route"});

    const int lx = gx + grid_w + margin;
    int ly = gy;
    pic.text(lx, ly + 12, "Legend", 17, text_rgb);
    ly += 26;
    // Each entry takes 22 pixels: a swatch of 14 and a gap of 8.
    for (const auto& [c, what] : legend) {
        pic.rect(lx, ly, 14, 14, c);
        pic.text(lx + 22, ly + 12, what, 14, text_rgb);
        ly += 22;
    }
    // The comma keeps the move down inside the condition, so the dialog line takes this place when
    // there is no time limit.
    if (L.time_limit > 0) pic.text(lx, ly + 16, fmt::format("time limit: {} s", L.time_limit), 14, text_rgb), ly += 22;
    if (auto d = L.texts.find("dialog"); d != L.texts.end())
        pic.text(lx, ly + 16, fmt::format("opening dialog: {} lines", d->second.size()), 14, text_rgb);

    if (!pic.write_png(out)) {
        fmt::print(stderr, "nightward map: writing '{}' failed\n", out);
        return exit_failed;
    }
    return exit_ok;
}

// Checks the plain arguments first, then the content folder, then scene and level, and only then
// plays the level, which is the costly part.
int run_map(const MapOptions& o) {
    unsigned long long seed = 0;
    // Checked even without --route, so a malformed seed is a usage error in either case.
    if (o.seed) {
        auto parsed = parse_unsigned(command, "--seed", *o.seed);
        if (!parsed) return exit_usage;
        seed = *parsed;
    }
    // Which levels a scene has is known once its layouts are read; here only the form.
    const auto level = parse_whole(command, "--level", o.level, 1, INT_MAX);
    if (!level) return exit_usage;
    auto content = resolve_content_dir(o.content, command);
    if (!content) return exit_usage;
    std::vector<std::string> problems;
    auto by_scene = game::load_scene_layouts(*content, problems);
    auto it = by_scene.find(o.scene);
    if (it == by_scene.end()) {
        std::vector<std::string> scenes;
        // Lists the scenes that do have layouts, so a mistyped name is easy to correct.
        for (const auto& [name, layouts] : by_scene) scenes.push_back(name);
        return usage_error(command, fmt::format("no levels are written for scene '{}' (there are: {})", o.scene,
                                                fmt::join(scenes, ", ")));
    }
    // Points into by_scene, which must therefore stay alive until the map is drawn.
    const game::LevelLayout* layout = nullptr;
    for (const auto& l : it->second)
        if (l.level == *level) layout = &l;
    if (!layout) return usage_error(command, fmt::format("scene '{}' has no level {}", o.scene, *level));

    std::vector<Vec3> route;
    if (o.route) {
        EngineConfig config;
        // Keeps the progress of this run in memory, apart from the player's own store.
        config.store_path = ":memory:";
        config.content_dir = *content;
        config.seed = seed;
        Engine engine(config);
        if (!game::start_level(engine, *layout)) return exit_failed;
        game::AutoplayReport r = game::Autoplayer(engine, *layout).play();
        // An unfinished run is reported but does not fail the command: the way walked so far is
        // drawn, which helps to see where it stopped.
        if (!r.success) fmt::print(stderr, "nightward map: the autoplayer did not finish: {}\n", r.reason);
        // Kept outside this block, because the engine and the report end with it.
        route = r.route;
    }
    return draw_map(*layout, route, o.out);
}

}  // namespace

// Scene, level and output file are required, so the parser rejects a call without them before
// run_map is reached. The seed stays unset unless it is given, and run_map then uses 0.
Command add_map_command(CLI::App& app) {
    auto o = std::make_shared<MapOptions>();
    CLI::App* sub = app.add_subcommand("map", "Draw a top-down picture of a level (PNG)");
    sub->add_option("--scene", o->scene, "Gameplay scene, e.g. GamePlayHospital")->type_name("S")->required();
    sub->add_option("--level", o->level, "Level of the scene, 1 to 6")->type_name("L")->required();
    sub->add_option("--out", o->out, "PNG file to write")->type_name("FILE")->required();
    sub->add_flag("--route", o->route, "Also play the level with the autoplayer and draw its route");
    sub->add_option("--seed", o->seed, "Seed of the random numbers for --route (default 0)")->type_name("S");
    sub->add_option("--content", o->content, "Content folder (default: $NIGHTWARD_CONTENT, else the built-in one)")
        ->type_name("DIR");
    return {sub, [o] { return run_map(*o); }};
}

}  // namespace nw::cli
