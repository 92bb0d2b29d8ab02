// Screenshots of `nightward play` on Mesa's software renderer (SDL_VIDEODRIVER=offscreen):
// the pictures hold what the scene says. Where things are on the screen comes from the same
// code the window uses (the UI layout of the same run played headless, the camera's
// projection), so the checks follow the layout instead of fixed pixel numbers.
//
// Without any GL context (no Mesa drivers) the tests are skipped with the reason.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "door_kit/register_door_kit.h"
#include "frontend/play_session.h"
#include "frontend/scene_view.h"
#include "frontend/screenshot.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/timeline/timeline.h"
#include "platform/engine/register_types.h"
#include "platform/ui/font_face.h"
#include "platform/ui/ui_service.h"
#include "run_nightward.h"
#include "support/temp_dir.h"

namespace nw::frontend {
namespace {

namespace fs = std::filesystem;
const fs::path window_content = fs::path(NW_TEST_DATA_DIR) / "window";

struct Rgb {
    int r = 0, g = 0, b = 0;
    int luminance() const { return (r * 2126 + g * 7152 + b * 722) / 10000; }
};

Rgb rgb_at(const Pixels& p, float x, float y) {
    const std::uint32_t v = p.at(static_cast<int>(x), static_cast<int>(y));
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff)};
}

bool near(Rgb a, Color expected, int tolerance) {
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return std::abs(a.r - byte(expected.r)) <= tolerance && std::abs(a.g - byte(expected.g)) <= tolerance &&
           std::abs(a.b - byte(expected.b)) <= tolerance;
}

class Screenshots : public ::testing::Test {
protected:
    // Runs `nightward play` offscreen; the picture of the one moment asked for, or nullopt
    // (the test is then skipped when no GL context could be made, failed otherwise).
    std::optional<Pixels> shoot(const std::vector<std::string>& args, double at, const std::string& scene,
                                std::vector<std::string> env = {}) {
        std::vector<std::string> argv{"play", "--store", ":memory:", "--out", dir.path().string(),
                                      "--screenshot-at", fmt::format("{}", at)};
        argv.insert(argv.end(), args.begin(), args.end());
        env.push_back("SDL_VIDEODRIVER=offscreen");
        env.push_back("NIGHTWARD_CONTENT=");
        const test::RunResult run = test::run_nightward(argv, env, dir.path());
        const std::string& errors = run.err;
        if (run.exit_code != 0) {
            if (errors.find("no OpenGL") != std::string::npos || errors.find("no video device") != std::string::npos) {
                skipped = "no GL context can be made here: " + errors;
                return std::nullopt;
            }
            ADD_FAILURE() << "nightward play failed: " << errors;
            return std::nullopt;
        }
        EXPECT_EQ(errors.find("rror"), std::string::npos) << errors;
        Pixels p;
        if (!read_png(screenshot_path(dir.path(), scene, at), p)) {
            ADD_FAILURE() << "no screenshot written";
            return std::nullopt;
        }
        return p;
    }

    test::TempDir dir;
    std::string skipped;
};

#define SHOOT_OR_SKIP(var, ...)                          \
    auto var = shoot(__VA_ARGS__);                       \
    if (!var && !skipped.empty()) GTEST_SKIP() << skipped; \
    ASSERT_TRUE(var)

// The screen pixel of a world point as the window's camera sees it.
Vec2 pixel_of(Vec3 p, const Camera& camera, int width, int height) {
    const Mat4 vp = projection_matrix(camera, static_cast<float>(width) / static_cast<float>(height)) * view_matrix(camera);
    const float x = vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3);
    const float y = vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3);
    const float w = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
    return {(x / w * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - y / w * 0.5f) * static_cast<float>(height)};
}

TEST_F(Screenshots, ALitWallIsBrighterThanAnUnlitOneAndFogGreysTheFarEnd) {
    struct Case {
        const char* quality;
        const char* gl;
        const char* why;
    } cases[] = {
        {"2", "NW_GL=desktop", "desktop GL 3.3 at full resolution"},
        {"2", "NW_GL=es", "the same shaders on OpenGL ES 3.0"},
        {"0", "NW_GL=desktop", "Low: a smaller 3D picture stretched to the screen"},
    };
    Camera camera;  // the scene's camera: 1.5 m up at the start, looking along +z
    camera.position = {0, 1.5f, 0};
    const Color fog{0.5f, 0.5f, 0.55f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SHOOT_OR_SKIP(shot, {"--content", window_content.string(), "--scene", "LitCorridor", "--size", "480x270",
                             "--quality", c.quality}, 0.05, "LitCorridor", {c.gl});
        const Pixels& p = *shot;
        ASSERT_EQ(p.width, 480);
        // The left wall beside its lamp against the right wall beside the lamp that is off.
        const Vec2 lit = pixel_of({-1.9f, 1.5f, 4}, camera, 480, 270);
        const Vec2 unlit = pixel_of({1.9f, 1.5f, 4}, camera, 480, 270);
        EXPECT_GT(rgb_at(p, lit.x, lit.y).luminance(), rgb_at(p, unlit.x, unlit.y).luminance() + 60);
        // Down the unlit wall the fog takes over, until the end wall shows the fog's colour.
        const int near_grey = rgb_at(p, unlit.x, unlit.y).luminance();
        const Vec2 mid = pixel_of({1.9f, 1.5f, 14}, camera, 480, 270);
        const Vec2 end = pixel_of({0, 1.0f, 34.8f}, camera, 480, 270);
        EXPECT_GT(rgb_at(p, mid.x, mid.y).luminance(), near_grey + 20);
        EXPECT_TRUE(near(rgb_at(p, end.x, end.y), fog, 16))
            << rgb_at(p, end.x, end.y).r << " " << rgb_at(p, end.x, end.y).g << " " << rgb_at(p, end.x, end.y).b;
    }
}

TEST_F(Screenshots, TheBrightnessSettingLiftsTheDarkParts) {
    Camera camera;
    camera.position = {0, 1.5f, 0};
    const Vec2 unlit = pixel_of({1.9f, 1.5f, 4}, camera, 320, 180);
    const Vec2 lit = pixel_of({-1.9f, 1.5f, 4}, camera, 320, 180);
    int dark[2] = {}, light[2] = {};
    const char* levels[2] = {"1", "2"};
    for (int i = 0; i < 2; ++i) {
        SHOOT_OR_SKIP(shot, {"--content", window_content.string(), "--scene", "LitCorridor", "--size", "320x180",
                             "--brightness", levels[i]}, 0.05, "LitCorridor");
        dark[i] = rgb_at(*shot, unlit.x, unlit.y).luminance();
        light[i] = rgb_at(*shot, lit.x, lit.y).luminance();
    }
    EXPECT_GT(dark[1], dark[0] + 25) << "the unlit wall reads at brightness 2";
    EXPECT_GT(light[1], dark[1]) << "and the lamp still stands out";
}

// The UI picture of a run played headless to the frame the screenshot shows.
UiPicture headless_picture(const fs::path& content, const std::string& scene, const fs::path& input, double at,
                           int width, int height, Engine*& engine_out, std::unique_ptr<Engine>& keep) {
    register_platform_types();
    register_door_kit_types();
    EngineConfig config;
    config.content_dir = content;
    config.seed = 7;
    keep = std::make_unique<Engine>(config);
    Engine& engine = *keep;
    engine.set_screen_size(width, height);
    EXPECT_TRUE(engine.start_scene(scene));
    std::optional<Timeline> timeline;
    if (!input.empty()) timeline = Timeline::load_file(input);
    if (timeline) engine.set_timeline(&*timeline);
    engine.run_frames(static_cast<int>(std::ceil(at * 60 - 1e-9)));
    engine.set_timeline(nullptr);
    engine_out = &engine;
    return engine.service<UiService>()->picture();
}

// Text pixels: inside each laid-out line there are light and dark pixels (the text and its
// outline of the opposite lightness), so the line is drawn text and not a flat fill.
void expect_text_drawn(const Pixels& p, const PictureItem& item) {
    ASSERT_FALSE(item.lines.empty()) << item.text;
    for (const PictureLine& line : item.lines) {
        int bright = 0, dark = 0, total = 0;
        for (int y = static_cast<int>(line.rect.y); y < static_cast<int>(line.rect.bottom()); ++y)
            for (int x = static_cast<int>(line.rect.x); x < static_cast<int>(line.rect.right()); ++x) {
                const int l = rgb_at(p, static_cast<float>(x), static_cast<float>(y)).luminance();
                bright += l > 150;
                dark += l < 70;
                ++total;
            }
        EXPECT_GT(bright, total / 40) << "text pixels of \"" << line.text << "\"";
        EXPECT_GT(dark, total / 40) << "the outline and the gaps of \"" << line.text << "\"";
    }
}

TEST_F(Screenshots, TheArchiveShowsTheHudMessageAndThePadsButtonsWhereTheLayoutPutsThem) {
    const fs::path input = window_content / "input" / "archive_pad.json";
    SHOOT_OR_SKIP(shot, {"--scene", "Archive", "--input", input.string(), "--seed", "7", "--size", "960x540"}, 4.5,
                  "Archive");
    const Pixels& p = *shot;
    std::unique_ptr<Engine> keep;
    Engine* engine = nullptr;
    CaptureSink quiet;
    const UiPicture picture = headless_picture(NW_CONTENT_DIR, "Archive", input, 4.5, 960, 540, engine, keep);

    const PictureItem* message = picture.find_text("You take the red key card.");
    ASSERT_NE(message, nullptr) << "the HUD message is up";
    expect_text_drawn(p, *message);

    // Each key of the pad: its button colour inside, its digit's text pixels on the label.
    int keys = 0;
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) {
        const SceneObject* key = engine->scene().find_by_scene_id(fmt::format("vault_pad/screen/panel/key_{}", digit));
        ASSERT_NE(key, nullptr) << digit;
        const PictureItem* face = picture.find_object(key->instance_id(), PictureItem::Kind::Image);
        ASSERT_NE(face, nullptr) << digit;
        EXPECT_TRUE(near(rgb_at(p, face->rect.x + 4, face->rect.y + 4), face->color, 6)) << "key " << digit;
        const PictureItem* label = picture.find_text(digit);
        ASSERT_NE(label, nullptr) << digit;
        expect_text_drawn(p, *label);
        ++keys;
    }
    EXPECT_EQ(keys, 10);
}

TEST_F(Screenshots, AMenuDrawsRichTextButtonsSlidersTogglesAndFills) {
    SHOOT_OR_SKIP(shot, {"--content", window_content.string(), "--scene", "Menu", "--size", "640x360"}, 0.05, "Menu");
    const Pixels& p = *shot;
    std::unique_ptr<Engine> keep;
    Engine* engine = nullptr;
    const UiPicture picture = headless_picture(window_content, "Menu", {}, 0.05, 640, 360, engine, keep);
    auto item = [&](const char* id, PictureItem::Kind kind) {
        const SceneObject* o = engine->scene().find_by_scene_id(id);
        return o ? picture.find_object(o->instance_id(), kind) : nullptr;
    };

    // "<color=#ff3030>Night</color><b>ward</b>": red letters on the left of the title, white on the right.
    const PictureItem* title = item("canvas/title", PictureItem::Kind::Text);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->lines.size(), 1u);
    const Rect line = title->lines[0].rect;
    // Where "Night" ends on the line, by the font's own advances.
    const FontFace& face = FontFace::builtin();
    const float split = line.x + line.width * face.width("Night", 48) / face.width("Nightward", 48);
    int red_left = 0, red_right = 0, white_right = 0;
    for (int y = static_cast<int>(line.y); y < static_cast<int>(line.bottom()); ++y)
        for (int x = static_cast<int>(line.x); x < static_cast<int>(line.right()); ++x) {
            const Rgb c = rgb_at(p, static_cast<float>(x), static_cast<float>(y));
            const bool red = c.r > 200 && c.g < 90 && c.b < 90, white = c.r > 220 && c.g > 220 && c.b > 220;
            const bool left = static_cast<float>(x) < split;
            red_left += red && left;
            red_right += red && !left;
            white_right += white && !left;
        }
    EXPECT_GT(red_left, 100);
    EXPECT_EQ(red_right, 0);
    EXPECT_GT(white_right, 100);

    const PictureItem* play = item("canvas/play", PictureItem::Kind::Image);
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(near(rgb_at(p, play->rect.x + 5, play->rect.y + 5), play->color, 6));
    expect_text_drawn(p, *item("canvas/play/label", PictureItem::Kind::Text));

    // The slider at a quarter: its fill covers the left quarter of its bar.
    const PictureItem* bar = item("canvas/volume", PictureItem::Kind::Image);
    ASSERT_NE(bar, nullptr);
    const Color fill{0.9f, 0.8f, 0.2f, 1};
    const float mid_y = bar->rect.y + bar->rect.height / 2;
    EXPECT_TRUE(near(rgb_at(p, bar->rect.x + bar->rect.width * 0.2f, mid_y), fill, 6));
    EXPECT_TRUE(near(rgb_at(p, bar->rect.x + bar->rect.width * 0.3f, mid_y), bar->color, 6));

    // The dial filled a quarter turn clockwise from the top: its upper-right quarter only.
    const PictureItem* dial = item("canvas/dial", PictureItem::Kind::Image);
    ASSERT_NE(dial, nullptr);
    const Vec2 c = dial->rect.center();
    const float q = dial->rect.width / 4;
    EXPECT_TRUE(near(rgb_at(p, c.x + q, c.y - q), dial->color, 6)) << "upper right";
    for (Vec2 off : {Vec2{-q, -q}, Vec2{q, q}, Vec2{-q, q}})
        EXPECT_FALSE(near(rgb_at(p, c.x + off.x, c.y + off.y), dial->color, 40)) << off.x << ", " << off.y;

    // The toggle is on: its check mark shows.
    const PictureItem* check = item("canvas/subtitles/check", PictureItem::Kind::Image);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(near(rgb_at(p, check->rect.center().x, check->rect.center().y), check->color, 6));
}

}  // namespace
}  // namespace nw::frontend
