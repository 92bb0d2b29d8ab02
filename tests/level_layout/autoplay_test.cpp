// The shipped levels played by the autoplayer in process, a seeded golden trace of one level,
// every scene of the build running headless without an error line, and the level checks of the
// shipped content.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "door_kit/access/level_pins_handler.h"
#include "door_kit/access/pin_note.h"
#include "door_kit/access/pin_pad.h"
#include "door_kit/doors/door_main.h"
#include "door_kit/hud/language_text.h"
#include "door_kit/hud/messenger_class.h"
#include "game_types/register_game_types.h"
#include "level_layout/autoplay_road.h"
#include "level_layout/autoplayer.h"
#include "level_layout/level_checks.h"
#include "level_layout/level_generator.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/toggle.h"
#include "shipped_layouts.h"

namespace {

using nw::game::LevelLayout;

class ShippedLevels : public ShippedLayoutsTest {
protected:
    static nw::EngineConfig config(unsigned long long seed) {
        nw::EngineConfig c;
        c.content_dir = NW_CONTENT_DIR;
        c.store_path = ":memory:";
        c.seed = seed;
        return c;
    }
    // Starts the level's scene on the level, as the game reaches it: the scene plays the level
    // its stored progress points at, and its level set-up runs before the first frame.
    static void start_at(nw::Engine& engine, const LevelLayout& layout) {
        EXPECT_TRUE(nw::game::start_level(engine, layout));
        engine.run_frames(1);
    }
    nw::game::AutoplayReport play(const LevelLayout& layout, unsigned long long seed) {
        nw::Engine engine(config(seed));
        start_at(engine, layout);
        return nw::game::Autoplayer(engine, layout).play();
    }
};

TEST_F(ShippedLevels, TheAutoplayerFinishesEveryLevelWithoutAnErrorLine) {
    ASSERT_FALSE(layouts.empty());
    for (const auto& [scene, levels] : layouts) {
        for (const LevelLayout& layout : levels) {
            nw::CaptureSink capture;
            const auto report = play(layout, 3);
            EXPECT_TRUE(report.success) << report.level << ": " << report.reason;
            EXPECT_EQ(capture.count(nw::LogLevel::Error), 0)
                << report.level << ": " << capture.texts(nw::LogLevel::Error).front();
            // A level a first-time player finishes in one to four minutes.
            EXPECT_LT(report.game_time, 240) << report.level;
        }
    }
}

// The run changes only when the level, the kit or the bot changes: then look at the new trace
// and write it with `nightward autoplay --mode hospital --level 3 --seed 7 --trace-out FILE`.
TEST_F(ShippedLevels, ASeededRunOfTheRecordsLevelKeepsItsGoldenTrace) {
    const LevelLayout* records = nullptr;
    for (const LevelLayout& l : layouts["GamePlayHospital"])
        if (l.level == 3) records = &l;
    ASSERT_TRUE(records);
    std::ifstream in(NW_TEST_DATA_DIR "/levels/hospital_3_seed7.trace");
    std::stringstream golden;
    golden << in.rdbuf();
    ASSERT_FALSE(golden.str().empty());
    nw::CaptureSink quiet;
    EXPECT_EQ(nw::game::format_trace(play(*records, 7)), golden.str());
}

// Every enemy of the shipped levels: one that waits for its piece is away until then; once out
// it walks the navigation mesh toward a player standing well away, and its bite takes the
// layout's damage.
TEST_F(ShippedLevels, EveryEnemyComesOutHuntsThePlayerAndBites) {
    int enemies = 0;
    for (const auto& [scene, levels] : layouts) {
        for (const LevelLayout& layout : levels) {
            for (const nw::game::Piece* e : layout.pieces(nw::game::PieceKind::Enemy)) {
                ++enemies;
                const std::string where = layout.source + " enemy '" + e->symbol + "'";
                nw::Engine engine(config(2));
                ASSERT_TRUE(engine.start_scene(layout.scene));
                engine.scene().find_by_scene_id(nw::game::level_root_id(layout))->set_active(true);
                engine.run_seconds(0.1);
                nw::SceneObject* enemy = engine.scene().find_by_scene_id(nw::game::piece_id(layout, *e));
                ASSERT_TRUE(enemy) << where;
                EXPECT_EQ(enemy->active_self(), e->prop("wake").empty()) << where;
                enemy->set_active(true);
                // The player stands at the spawn or the goal, whichever is more than 10 m from
                // the enemy (nearer, it only watches).
                nw::SceneObject* player = engine.scene().find_with_tag("Player");
                ASSERT_TRUE(player);
                const nw::Vec3 at_enemy = enemy->transform().position();
                nw::Vec3 stand{};
                for (nw::game::Cell c : {layout.spawn, layout.goal}) {
                    const auto p = nw::game::cell_center(layout, c);
                    stand = {p[0], p[1], p[2]};
                    if (std::hypot(stand.x - at_enemy.x, stand.z - at_enemy.z) > 10) break;
                }
                ASSERT_GT(std::hypot(stand.x - at_enemy.x, stand.z - at_enemy.z), 10) << where;
                player->transform().set_position(stand);
                const nw::NavMesh& mesh = engine.service<nw::NavWorld>()->mesh();
                auto way_left = [&] { return mesh.find_path(enemy->transform().position(), stand).length(); };
                const float before = way_left();
                engine.run_seconds(6);
                EXPECT_LT(way_left(), before - 3) << where << ": it does not come nearer on the navigation mesh";
                // Into its bite.
                auto* body = player->get_component<nw::FirstPersonPlayer>();
                ASSERT_TRUE(body);
                const int hit_points = body->hit_points;
                player->transform().set_position(enemy->transform().position());
                engine.run_seconds(0.5);
                EXPECT_EQ(body->hit_points, hit_points - std::stoi(e->prop("damage").empty() ? "25" : e->prop("damage"))) << where;
            }
        }
    }
    EXPECT_GT(enemies, 0);
}

// A generated pad keeps its prefab's sounds: a wrong PIN buzzes, a right one chimes, and the
// right one also unlocks the door the layout names.
TEST_F(ShippedLevels, EveryGeneratedPadSoundsWrongAndRightAndOpensItsDoor) {
    int pads = 0;
    for (const auto& [scene, levels] : layouts) {
        for (const LevelLayout& layout : levels) {
            for (const nw::game::Piece* pad : layout.pieces(nw::game::PieceKind::Pad)) {
                ++pads;
                const std::string where = fmt::format("{} pad '{}'", layout.source, pad->symbol);
                nw::Engine engine(config(5));
                ASSERT_TRUE(engine.start_scene(layout.scene));
                nw::SceneObject* root = engine.scene().find_by_scene_id(nw::game::level_root_id(layout));
                ASSERT_TRUE(root) << where;
                root->set_active(true);
                engine.run_seconds(0.2);
                nw::SceneObject* pad_object = engine.scene().find_by_scene_id(nw::game::piece_id(layout, *pad));
                ASSERT_TRUE(pad_object) << where;
                auto* keypad = pad_object->get_component<nw::game::PINpad>();
                auto* registry = nw::game::LEVEL_pins_handler::Instance.get();
                ASSERT_TRUE(keypad && registry) << where;
                const std::string pin = registry->GetPinByIndex(keypad->pin_index);
                auto* audio = engine.service<nw::AudioSystem>();
                ASSERT_TRUE(audio);
                auto sounds_of_pad = [&] {
                    std::vector<std::string> clips;
                    for (const nw::SoundEvent& e : audio->take_sounds())
                        if (e.object == pad_object->instance_id() && e.kind == "one_shot") clips.push_back(e.clip);
                    return clips;
                };
                auto type = [&](const std::string& digits) {
                    for (char ch : digits) keypad->EnterDigit(ch - '0');
                    keypad->EnterDigit(nw::game::PINpad::confirm_digit);
                    engine.run_seconds(0.1);
                };
                keypad->ShowPinPad();
                std::string wrong = pin;
                wrong.front() = wrong.front() == '9' ? '0' : static_cast<char>(wrong.front() + 1);
                sounds_of_pad();
                type(wrong);
                auto clips = sounds_of_pad();
                EXPECT_NE(std::find(clips.begin(), clips.end(), "pad_wrong"), clips.end()) << where;
                engine.run_seconds(keypad->wrong_delay + 0.5);
                type(pin);
                clips = sounds_of_pad();
                EXPECT_NE(std::find(clips.begin(), clips.end(), "pad_right"), clips.end()) << where;
                const nw::game::Piece* door = layout.piece(pad->prop("door")[0]);
                ASSERT_TRUE(door) << where;
                auto* main = engine.scene().find_by_scene_id(nw::game::piece_id(layout, *door))->get_component<nw::game::DoorMain>();
                ASSERT_TRUE(main) << where;
                EXPECT_EQ(main->locked, nw::game::LOCKED_STATUS::UNLOCKED) << where;
            }
        }
    }
    EXPECT_GT(pads, 0);
}

// A level's hint tasks tick off as the player reaches them: after the bot's run every task of
// every shipped level with hints is ticked on its hint screen, and the opening dialog has
// shown its lines and ended.
TEST_F(ShippedLevels, TheBotsRunTicksEveryHintTaskAndHearsTheDialogOut) {
    int hinted = 0, dialogs = 0;
    for (const auto& [scene, levels] : layouts) {
        for (const LevelLayout& layout : levels) {
            const auto hints = layout.pieces(nw::game::PieceKind::Hint);
            const bool has_dialog = layout.texts.count("dialog") > 0;
            if (hints.empty() && !has_dialog) continue;
            nw::Engine engine(config(4));
            start_at(engine, layout);
            const auto report = nw::game::Autoplayer(engine, layout).play();
            ASSERT_TRUE(report.success) << layout.source << ": " << report.reason;
            const std::string root = nw::game::level_root_id(layout);
            for (size_t i = 0; i < hints.size(); ++i) {
                ++hinted;
                nw::SceneObject* tick = engine.scene().find_by_scene_id(root + "/hints/panel/list/hint_" + std::to_string(i) + "/tick");
                ASSERT_TRUE(tick) << layout.source << " hint " << i;
                auto* toggle = tick->get_component<nw::Toggle>();
                ASSERT_TRUE(toggle) << layout.source << " hint " << i;
                EXPECT_TRUE(toggle->enabled()) << layout.source << ": the task of hint '" << hints[i]->symbol << "' is not ticked";
            }
            if (has_dialog) {
                ++dialogs;
                const auto& trace = report.trace;
                EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                                        [](const std::string& l) { return l.find("listened to the opening dialog") != std::string::npos; }))
                    << layout.source;
            }
        }
    }
    EXPECT_GT(hinted, 0);
    EXPECT_GT(dialogs, 0);
}

// The three modes look and sound apart: once each gameplay scene has set itself up (its weather
// gives it a sky), no two share the ambient light, the fog colour, the music or the walls'
// material.
TEST_F(ShippedLevels, TheModesDifferInLightFogMusicAndWalls) {
    struct Look {
        std::string scene, sky, music, walls;
        nw::Color ambient, fog;
    };
    std::vector<Look> looks;
    for (const auto& [scene, levels] : layouts) {
        nw::Engine engine(config(1));
        ASSERT_TRUE(engine.start_scene(scene));
        engine.run_seconds(1);
        const nw::RenderSettings& settings = engine.service<nw::RenderWorld>()->settings();
        Look look{scene, settings.sky ? settings.sky->name() : "", "", "", settings.ambient, settings.fog_color};
        for (const nw::AudioSource* source : engine.scene().find_objects_of_type<nw::AudioSource>(true))
            if (source->music && source->clip) look.music = source->clip->name();
        nw::SceneObject* floor = engine.scene().find_by_scene_id(nw::game::level_rooms_id(levels.front()) + "/floor");
        ASSERT_TRUE(floor) << scene;
        for (nw::SceneObject* wall : floor->parent()->children())
            if (wall->name() == "Wall")
                if (auto* r = wall->get_component<nw::MeshRenderer>(); r && !r->materials.empty() && r->materials.front())
                    look.walls = r->materials.front()->name();
        EXPECT_FALSE(look.sky.empty() || look.music.empty() || look.walls.empty()) << scene;
        looks.push_back(look);
    }
    ASSERT_EQ(looks.size(), 3u);
    for (size_t a = 0; a < looks.size(); ++a)
        for (size_t b = a + 1; b < looks.size(); ++b) {
            const std::string pair = looks[a].scene + " and " + looks[b].scene;
            EXPECT_NE(looks[a].music, looks[b].music) << pair;
            EXPECT_NE(looks[a].walls, looks[b].walls) << pair;
            EXPECT_FALSE(looks[a].ambient == looks[b].ambient) << pair;
            EXPECT_FALSE(looks[a].fog == looks[b].fog) << pair;
        }
}

// Every text of the kit that is given per language (HUD messages, pad messages, note phrases)
// comes in both of the game's languages in every gameplay scene, none of them empty.
TEST_F(ShippedLevels, EveryPerLanguageTextOfTheLevelsIsInBothLanguages) {
    const size_t languages = nw::game::language_names().size();
    ASSERT_GE(languages, 2u);
    for (const auto& entry : layouts) {
        const std::string& scene = entry.first;  // a plain name, so the lambda below can take it
        nw::Engine engine(config(1));
        ASSERT_TRUE(engine.start_scene(scene));
        int texts = 0;
        auto both = [&](const std::vector<std::string>& per_language, const std::string& what) {
            ++texts;
            EXPECT_EQ(per_language.size(), languages) << scene << ": " << what;
            for (const std::string& t : per_language) EXPECT_FALSE(t.empty()) << scene << ": " << what;
        };
        for (const auto* m : engine.scene().find_objects_of_type<nw::game::MessengerClass>(true))
            both(m->texts, m->object().scene_id());
        for (const auto* pad : engine.scene().find_objects_of_type<nw::game::PINpad>(true)) {
            both(pad->wrong_message, pad->object().scene_id() + " wrong_message");
            both(pad->correct_message, pad->object().scene_id() + " correct_message");
            both(pad->lock_message, pad->object().scene_id() + " lock_message");
        }
        for (const auto* note : engine.scene().find_objects_of_type<nw::game::PINNote>(true))
            both(note->note_phrase, note->object().scene_id() + " note_phrase");
        EXPECT_GT(texts, 0) << scene;
    }
}

TEST_F(ShippedLevels, EveryBuildSceneRunsTwentySecondsWithoutAnErrorLine) {
    nw::Engine engine(config(1));
    ASSERT_FALSE(engine.build_list().scenes().empty());
    ASSERT_FALSE(engine.build_list().demos().empty());
    std::vector<std::string> scenes = engine.build_list().scenes();
    scenes.insert(scenes.end(), engine.build_list().demos().begin(), engine.build_list().demos().end());
    for (const std::string& scene : scenes) {
        nw::CaptureSink capture;
        ASSERT_TRUE(engine.start_scene(scene)) << scene;
        engine.run_seconds(20);
        EXPECT_EQ(capture.count(nw::LogLevel::Error), 0) << scene << ": " << capture.texts(nw::LogLevel::Error).front();
    }
}

TEST_F(ShippedLevels, TheLevelChecksOfTheShippedContentAreClean) {
    nw::Engine engine(config(1));
    nw::CaptureSink capture;
    EXPECT_EQ(nw::game::run_level_checks(engine, NW_CONTENT_DIR), 0) << capture.texts(nw::LogLevel::Error).front();
}

}  // namespace
