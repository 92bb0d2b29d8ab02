/*
 * Drives the whole game through its menus to a list of levels and collects one report per stop.
 * For each stop, run either continues from the level-complete screen or returns to the main menu,
 * adjusts the stored progress and chooses the mode; then the Autoplayer plays the level. Helpers
 * that fail leave their reason in `problem_`, which run copies into the report. `started_` records
 * that the first scene has loaded, so later stops carry on from the running game.
 */
#include "level_layout/autoplay_road.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "level_layout/level_generator.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"

namespace nw::game {

namespace {

// Holds the highest open mode index: a stored 1 opens modes 0 and 1.
constexpr std::string_view mode_unlock_key = "ModeUnlock";
// Must keep the order of mode_scenes(), because one mode index is used for both lists.
const std::vector<std::string> mode_buttons = {"Hospital", "Forest", "Graveyard"};

int mode_index(const std::string& scene) {
    const auto& scenes = AutoplayRoad::mode_scenes();
    auto it = std::find(scenes.begin(), scenes.end(), scene);
    return it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin());
}

// The progress key the scene's flow controller keeps its level under, from the scene file: a
// GameManager component of an object, or the override of one on a prefab's root.
std::string progress_key_of(const std::filesystem::path& scene_file) {
    std::ifstream in(scene_file);
    // With exceptions switched off, an unreadable or malformed file gives a discarded value, which
    // the next test turns into an empty key.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return {};
    for (const nlohmann::json& o : doc["objects"]) {
        if (!o.is_object()) continue;
        if (o.contains("components") && o["components"].is_array())
            for (const nlohmann::json& c : o["components"])
                if (c.is_object() && c.value("type", "") == "GameManager" && c.contains("unlockPref") &&
                    c["unlockPref"].is_string())
                    return c["unlockPref"];
        // In a JSON pointer the two slashes enclose an empty member name, so this looks up the
        // entry with the empty key inside `overrides`.
        const nlohmann::json::json_pointer at("/overrides//components/GameManager/unlockPref");
        if (o.contains(at) && o[at].is_string()) return o[at];
    }
    // Callers take an empty key as "no stored progress" and write nothing for it.
    return {};
}

}  // namespace

bool start_level(Engine& engine, const LevelLayout& layout) {
    const auto file = engine.build_list().file_of(layout.scene);
    // Levels count from 1 but the store counts from 0: level 3 is written as 2. The write has to
    // come before the scene starts, since the scene's flow controller chooses the level from it.
    if (const std::string key = file ? progress_key_of(*file) : std::string(); !key.empty())
        engine.store().set_int(key, layout.level - 1);
    return engine.start_scene(layout.scene);
}

const std::vector<std::string>& AutoplayRoad::mode_scenes() {
    static const std::vector<std::string> scenes = {"GamePlayHospital", "GamePlayForest", "GamePlayGraveyard"};
    return scenes;
}

// The engine and the layouts are kept by reference, so both must outlive this object.
AutoplayRoad::AutoplayRoad(Engine& engine, const std::map<std::string, std::vector<LevelLayout>>& layouts,
                           std::function<void(const std::string&)> say)
    : engine_(engine), layouts_(layouts), say_(std::move(say)) {}

bool AutoplayRoad::frame() {
    engine_.run_frame(engine_.frame_interval());
    return true;
}

// Tests `done` before the clock, so a condition that already holds costs no frame and one that
// comes true in the last frame still counts. The limit is in unscaled time and therefore also runs
// out while the game is paused.
bool AutoplayRoad::run_until(const std::function<bool()>& done, double real_seconds) {
    const double until = engine_.clock().unscaled_time() + real_seconds;
    while (!done()) {
        if (engine_.clock().unscaled_time() >= until) return false;
        frame();
    }
    return true;
}

bool AutoplayRoad::showing(const std::string& label) const {
    const UiService* ui = engine_.service<UiService>();
    return ui && ui->picture().find_text(label);
}

bool AutoplayRoad::in_scene(const std::string& name) const { return engine_.active_scene_name() == name; }

// Waits up to five seconds of real time for the label, then looks it up again for its current
// position. On failure `problem_` names the label, the scene and the purpose given in `why`.
bool AutoplayRoad::tap(const std::string& label, const std::string& why) {
    UiService* ui = engine_.service<UiService>();
    const auto* shown = ui && run_until([&] { return showing(label); }, 5) ? ui->picture().find_text(label) : nullptr;
    if (!shown) {
        problem_ = fmt::format("no '{}' on the screen of '{}' to {}", label, engine_.active_scene_name(), why);
        return false;
    }
    ui->tap(shown->rect.center());
    // Gives the game three frames to react before the caller looks at the screen again.
    for (int i = 0; i < 3; ++i) frame();
    return true;
}

// Serves both the first start and the restart from to_main_menu.
bool AutoplayRoad::start() {
    const std::string* first = engine_.build_list().name_at(0);
    if (!first || !engine_.start_scene(*first)) {
        problem_ = "the scene at build position 0 does not load";
        return false;
    }
    say_(fmt::format("autoplay: the game starts in '{}'", *first));
    started_ = true;
    // The result is ignored on purpose: running out of time here is not yet a failure, as the wait
    // for the main menu below decides that.
    run_until([&] { return showing("Yes") || in_scene("MainMenu"); }, 10);
    if (showing("Yes")) {
        if (!tap("Yes", "give consent")) return false;
        say_("autoplay: consent dialog: Yes");
    }
    if (!run_until([&] { return in_scene("MainMenu"); }, 15)) {
        problem_ = fmt::format("the game does not reach the main menu from '{}'", engine_.active_scene_name());
        return false;
    }
    return true;
}

// Picks the way out by what is on the screen. When no branch matches, it still waits 20 seconds,
// in case a scene change is already under way, before it restarts the game.
bool AutoplayRoad::to_main_menu() {
    if (in_scene("MainMenu")) return true;
    if (in_scene("LevelSelection")) {
        if (!tap("Back", "go back to the main menu")) return false;
    } else if (showing("Main Menu")) {
        // Both end screens offer "Main Menu"; only the presence of "Next mission" tells them apart
        // here.
        const std::string screen = showing("Next mission") ? "level complete" : "game over";
        if (!tap("Main Menu", "leave the level")) return false;
        say_(fmt::format("autoplay: {}: Main Menu", screen));
    } else if (showing("Pause")) {
        // The second tap waits for its label, which gives the pause panel time to appear.
        if (!tap("Pause", "pause the level") || !tap("Main Menu", "leave the level")) return false;
        say_("autoplay: pause: Main Menu");
    }
    // The game-over screen's and the pause panel's main menu go through the start-up scene.
    if (run_until([&] { return in_scene("MainMenu"); }, 20)) return true;
    // Stuck behind a screen with no way out: close the game and open it again, as a player would.
    say_(fmt::format("autoplay: no way from '{}' to the main menu: the game starts again", engine_.active_scene_name()));
    return start();
}

// Expects the main menu to be up, and returns once the loading screen is the active scene; waiting
// for the gameplay scene is left to run.
bool AutoplayRoad::into_mode(const std::string& scene) {
    const int mode = mode_index(scene);
    if (mode < 0) {
        problem_ = fmt::format("'{}' is not a mode's scene", scene);
        return false;
    }
    if (!tap("Play", "open the mode selection")) return false;
    if (!run_until([&] { return in_scene("LevelSelection"); }, 5)) {
        problem_ = "Play on the main menu does not open the mode selection";
        return false;
    }
    say_("autoplay: main menu: Play");
    if (!tap(mode_buttons[static_cast<size_t>(mode)], "choose the mode")) return false;
    if (!run_until([&] { return in_scene("LoadingScreen"); }, 5)) {
        problem_ = fmt::format("the {} button does not lead to the loading screen (locked?)", mode_buttons[static_cast<size_t>(mode)]);
        return false;
    }
    say_(fmt::format("autoplay: mode selection: {}", mode_buttons[static_cast<size_t>(mode)]));
    return true;
}

// Returns 0 when the scene has no layouts or none of its level roots is active; real levels start
// at 1, so 0 matches no stop.
int AutoplayRoad::active_level(const std::string& scene) const {
    auto it = layouts_.find(scene);
    if (it == layouts_.end()) return 0;
    for (const LevelLayout& l : it->second)
        if (SceneObject* root = engine_.scene().find_by_scene_id(level_root_id(l)); root && root->active_in_hierarchy())
            return l.level;
    return 0;
}

// Writes only what differs. For forest level 3 the mode index is 1 and the progress must be
// exactly 2; a "ModeUnlock" of 2 already covers the mode and is left alone, so later modes are not
// locked again.
void AutoplayRoad::prepare_store(const RoadStop& stop) {
    SettingsStore& store = engine_.store();
    const auto file = engine_.build_list().file_of(stop.scene);
    const std::string key = file ? progress_key_of(*file) : std::string();
    const int mode = mode_index(stop.scene);
    const bool unlocked = store.get_int(mode_unlock_key) >= mode;
    const bool on_level = key.empty() || store.get_int(key) == stop.level - 1;
    if (unlocked && on_level) return;
    if (!unlocked) store.set_int(mode_unlock_key, mode);
    if (!key.empty() && !on_level) store.set_int(key, stop.level - 1);
    say_(fmt::format("autoplay: the store is set to reach {} level {}: \"{}\" {}, \"ModeUnlock\" {}", stop.scene,
                     stop.level, key, stop.level - 1, store.get_int(mode_unlock_key)));
}

std::vector<RoadLevelReport> AutoplayRoad::run(const std::vector<RoadStop>& stops, double max_seconds) {
    std::vector<RoadLevelReport> reports;
    for (const RoadStop& stop : stops) {
        RoadLevelReport r;
        r.play.level = fmt::format("{} level {}", stop.scene, stop.level);
        problem_.clear();
        const LevelLayout* layout = nullptr;
        if (auto it = layouts_.find(stop.scene); it != layouts_.end())
            for (const LevelLayout& l : it->second)
                if (l.level == stop.level) layout = &l;
        // Stores a copy of the report with the reason. Each use is followed by `continue`, so a
        // stop yields exactly one report.
        auto failed = [&](const std::string& why) {
            r.play.reason = why;
            reports.push_back(r);
        };
        if (!layout) {
            failed("there is no layout of that level");
            continue;
        }
        if (!started_ && !start()) {
            failed(problem_);
            continue;
        }
        const auto file = engine_.build_list().file_of(stop.scene);
        const std::string key = file ? progress_key_of(*file) : std::string();
        // The button is taken only if the stored progress already points at this stop: for level 4
        // the store must hold 3. Otherwise the road goes round by the main menu, where
        // prepare_store can correct it.
        const bool next_in_mode = in_scene(stop.scene) && showing("Next mission") && !key.empty() &&
                                  engine_.store().get_int(key) == stop.level - 1;
        if (next_in_mode) {
            if (!tap("Next mission", "go on to the next level")) {
                failed(problem_);
                continue;
            }
            if (!run_until([&] { return in_scene("LoadingScreen"); }, 5)) {
                failed("Next mission does not lead to the loading screen");
                continue;
            }
            say_("autoplay: level complete: Next mission");
        } else {
            if (!to_main_menu()) {
                failed(problem_);
                continue;
            }
            prepare_store(stop);
            if (!into_mode(stop.scene)) {
                failed(problem_);
                continue;
            }
        }
        if (!run_until([&] { return in_scene(stop.scene); }, 30)) {
            failed(fmt::format("the loading screen does not bring up '{}'", stop.scene));
            continue;
        }
        // One more frame in the new scene before its level roots are inspected.
        frame();
        say_(fmt::format("autoplay: loading screen: {}", stop.scene));
        // Checked before playing, because the Autoplayer would otherwise activate the wanted
        // level's root itself and hide the wrong choice.
        if (const int up = active_level(stop.scene); up != stop.level) {
            failed(fmt::format("the scene put up level {} instead", up));
            continue;
        }
        r.play = Autoplayer(engine_, *layout).play(max_seconds);
        if (r.play.success) {
            // Reaching the goal is not enough: the level counts as done only if its completion
            // screen follows within ten seconds.
            if (!run_until([&] { return showing("Next mission"); }, 10)) {
                r.play.success = false;
                r.play.reason = "the level-complete screen does not show";
            } else if (SceneObject* total = engine_.scene().find_by_scene_id("complete/panel/total_cash")) {
                if (const Text* text = total->get_component<Text>()) {
                    // std::stoi throws when the text does not begin with a number or the number
                    // does not fit an int; the payout is then reported as 0.
                    try {
                        r.cash_paid = std::stoi(text->text);
                    } catch (...) {
                        r.cash_paid = 0;
                    }
                }
            }
        }
        reports.push_back(r);
    }
    return reports;
}

}  // namespace nw::game
