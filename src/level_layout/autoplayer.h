#pragma once
// Autoplayer: a bot that plays one level of a running gameplay scene through the input layer,
// as a player would: it turns with the look axis and walks with W along the planner's way over
// the grid, waits for doors that open as it walks up, presses use at manual doors, notes and
// pads, reads a note's PIN from the text on the screen, taps the pad's digits (guessing the
// digit the note hides), walks over cards and keys, presses T at simple doors, steps away from
// enemies that come close while it stands at a note or a pad, listens to the opening dialog, and walks into the goal. It reports success, the game time it took and, on failure, why.

#include <map>
#include <string>
#include <vector>

#include "level_layout/level_layout.h"
#include "level_layout/level_planner.h"
#include "platform/core/math.h"

namespace nw {
class Engine;
class SceneObject;
}  // namespace nw

namespace nw::game {

struct AutoplayReport {
    std::string level;          // "GamePlayHospital level 1"
    bool success = false;
    double game_time = 0;       // scaled seconds from the start of the level to its end
    std::string reason;         // why it failed; empty on success
    std::vector<Vec3> route;    // where the player walked, a point every quarter second
    std::vector<std::string> trace;  // one line per thing done, with the game time
};

// The report as text: the level, its outcome, the trace lines and the route (a point every
// two seconds, to a tenth of a metre). A seeded run gives the same text every time.
std::string format_trace(const AutoplayReport& report);

class Autoplayer {
public:
    Autoplayer(Engine& engine, const LevelLayout& layout);

    // Plays the level that is running now. Gives up after `max_seconds` of game time.
    AutoplayReport play(double max_seconds = 300);

private:
    bool fail(std::string why);
    void note(const std::string& what);
    SceneObject* player() const;
    float yaw() const;
    Vec3 where() const;
    Vec3 at(Cell cell) const;
    bool frame();  // one frame with the input set; false once out of time or the player is gone
    bool turn_to(Vec3 point);
    bool walk_to(Vec3 point, float stop_distance, const std::string& what);
    bool follow(const std::vector<Cell>& path, float stop_distance, const std::string& what);
    bool pass_door(const Piece& door, Cell from);
    bool press_fire(int frames_after = 6);
    bool tap_label(const std::string& label);
    bool wait(double seconds);
    std::string screen_text_containing(const std::string& part) const;
    // Walks away from an enemy that came close while the bot stood still, and back again.
    bool evade_enemies();
    // Stands and listens while the level's opening dialog plays, then taps its Next button.
    bool wait_out_dialog();
    bool read_note(const Piece& note);
    bool type_pin(const Piece& pad);
    bool reached_goal() const;
    bool goal_fired() const;

    Engine& engine_;
    const LevelLayout& layout_;
    AutoplayReport report_;
    double start_time_ = 0;
    double max_seconds_ = 300;
    float look_sensitivity_ = 5;
    std::map<int, std::string> pins_read_;  // PIN number -> the digits the note shows
};

}  // namespace nw::game
