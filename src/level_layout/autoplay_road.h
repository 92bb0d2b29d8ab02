#pragma once
// The road a player takes into the levels, driven as a player would: from the scene at build
// position 0 it answers the consent dialog (once; a store that recorded it is not asked
// again), presses Play on the main menu and the mode's button on the mode selection, waits out
// the loading screen and lets the Autoplayer play the level the gameplay scene put up. After a
// level it takes "Next mission" for the next level of the same mode, or "Main Menu" to choose
// another mode. Every press is a tap on the text the screen shows.
//
// A level that the stored progress does not lead to (a single level asked for, or the level
// after one that failed) is reached the way a designer skips ahead: the mode's progress key and
// "ModeUnlock" are written before the road starts from the main menu, and the road says so.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "level_layout/autoplayer.h"
#include "level_layout/level_layout.h"

namespace nw {
class Engine;
}  // namespace nw

namespace nw::game {

// One level to play: the gameplay scene and the level's number in it (1 to 6).
struct RoadStop {
    std::string scene;
    int level = 1;
};

struct RoadLevelReport {
    AutoplayReport play;
    int cash_paid = 0;  // what the level-complete screen paid (the flow controller's 1000 not counted)
};

// Starts `layout`'s gameplay scene straight on that level, as a designer skips ahead: the
// scene's progress key is written first, so its flow controller sets that level up and places
// the player there. False when the scene does not load (the loader said why).
bool start_level(Engine& engine, const LevelLayout& layout);

class AutoplayRoad {
public:
    // `layouts` by scene name, as load_scene_layouts gives them; `say` gets one line per step.
    AutoplayRoad(Engine& engine, const std::map<std::string, std::vector<LevelLayout>>& layouts,
                 std::function<void(const std::string&)> say);

    // Plays the stops in order, each from wherever the one before left the game. A level that
    // cannot be reached is reported as failed with the reason; the road goes on to the next.
    std::vector<RoadLevelReport> run(const std::vector<RoadStop>& stops, double max_seconds_per_level = 300);

    // The gameplay scenes in mode order: index 0 hospital, 1 forest, 2 graveyard.
    static const std::vector<std::string>& mode_scenes();

private:
    bool frame();
    // Frames until `done` holds or `real_seconds` of real time went by.
    bool run_until(const std::function<bool()>& done, double real_seconds);
    bool showing(const std::string& label) const;
    bool tap(const std::string& label, const std::string& why);
    bool in_scene(const std::string& name) const;
    bool start();
    bool to_main_menu();
    bool into_mode(const std::string& scene);
    int active_level(const std::string& scene) const;
    void prepare_store(const RoadStop& stop);
    std::string problem_;

    Engine& engine_;
    const std::map<std::string, std::vector<LevelLayout>>& layouts_;
    std::function<void(const std::string&)> say_;
    bool started_ = false;
};

}  // namespace nw::game
