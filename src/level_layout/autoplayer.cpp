/*
 * Plays one level through simulated input, as a person would with mouse, keys and taps. play waits
 * out the opening dialog, asks plan_level for an ordered list of steps and carries each out with
 * follow, which walks cell by cell and opens doors on the way. Every movement ends in frame, which
 * advances the engine and checks for death, a missing player and the time limit. A false result
 * means the run is over and travels up through each caller, with the reason kept in `report_`.
 * Digits found by read_note are shared with type_pin through `pins_read_`, so a note has to be
 * read before its pad.
 */
#include "level_layout/autoplayer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "door_kit/doors/door_controller.h"
#include "door_kit/doors/door_main.h"
#include "door_kit/player/looking_script.h"
#include "level_layout/level_generator.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/fpkit/first_person_player.h"
#include "platform/input/input.h"
#include "platform/ui/ui_service.h"

namespace nw::game {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float max_turn_per_frame = 8;   // degrees: a quick but human swipe
constexpr float walk_cone = 25;           // degrees off the way at which it still walks
constexpr double stuck_after = 4;         // seconds without getting closer

// Gives the shorter way round: from heading 170 to -170 the raw difference is -340, which becomes
// a turn of 20 degrees.
float wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// Leaves out the height, so a target given with y = 0 can be compared with the player's position
// on any floor level.
float flat_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

Autoplayer::Autoplayer(Engine& engine, const LevelLayout& layout) : engine_(engine), layout_(layout) {
    report_.level = fmt::format("{} level {}", layout.scene, layout.level);
}

// Keeps the first reason, so a caller that fails afterwards cannot overwrite the cause. It also
// lets go of the walk key, and returns false so that callers can return its result directly.
bool Autoplayer::fail(std::string why) {
    if (report_.reason.empty()) report_.reason = std::move(why);
    engine_.input().set_key(Key::W, false);
    return false;
}

// Stamps the line with the game time since play began. type_pin relies on the trace growing to
// notice that evade_enemies moved the player.
void Autoplayer::note(const std::string& what) {
    report_.trace.push_back(fmt::format("{:7.2f} {}", engine_.clock().time() - start_time_, what));
}

SceneObject* Autoplayer::player() const { return engine_.scene().find_with_tag("Player"); }

// Gives the origin when there is no player; frame ends the run in that case.
Vec3 Autoplayer::where() const {
    SceneObject* p = player();
    return p ? p->transform().position() : Vec3{};
}

// The heading of the player's body, in degrees clockwise from north (+z) seen from above.
float Autoplayer::yaw() const {
    SceneObject* p = player();
    if (!p) return 0;
    Vec3 f = p->transform().forward();
    // With x as the first argument, +z gives 0 degrees and +x gives 90, matching the headings
    // computed in turn_to and walk_to.
    return std::atan2(f.x, f.z) * 180 / pi;
}

Vec3 Autoplayer::at(Cell cell) const {
    auto c = cell_center(layout_, cell);
    return {c[0], c[1], c[2]};
}

// Runs one engine frame and decides whether the run may go on. Nothing else here should advance
// the engine, or a death or the time limit would go unnoticed.
bool Autoplayer::frame() {
    engine_.run_frame(engine_.frame_interval());
    const double t = engine_.clock().time() - start_time_;
    // Records the first position and then one at every fifteenth engine frame, before the checks,
    // so the route can include the frame in which the run ended.
    if (report_.route.empty() || engine_.clock().frame_count() % 15 == 0) report_.route.push_back(where());
    if (!player()) return fail(fmt::format("the player is gone after {:.1f} s", t));
    if (const auto* body = player()->get_component<FirstPersonPlayer>(); body && body->is_dead())
        return fail(fmt::format("an enemy killed the player after {:.1f} s", t));
    if (t > max_seconds_) return fail(fmt::format("out of time after {:.0f} s", max_seconds_));
    return true;
}

// Turns on the spot until the heading is within 1.5 degrees. At 8 degrees a frame a half turn
// takes about 23 frames, so 120 frames without success mean that something blocks the turning.
bool Autoplayer::turn_to(Vec3 point) {
    for (int i = 0; i < 120; ++i) {
        const Vec3 from = where();
        const float want = std::atan2(point.x - from.x, point.z - from.z) * 180 / pi;
        const float delta = wrap180(want - yaw());
        if (std::fabs(delta) < 1.5f) return true;
        // The axis value is the wanted angle divided by the look sensitivity: 8 degrees at a
        // sensitivity of 5 is an input of 1.6.
        engine_.input().set_axis_source("Mouse X", std::clamp(delta, -max_turn_per_frame, max_turn_per_frame) / look_sensitivity_);
        if (!frame()) return false;
    }
    return fail("cannot turn to face the way");
}

// Steers anew each frame, so a push off course corrects itself. Returns true with the walk key
// released once the flat distance is within `stop_distance`, at once if it already is.
bool Autoplayer::walk_to(Vec3 point, float stop_distance, const std::string& what) {
    Input& input = engine_.input();
    float best = flat_distance(where(), point);
    double best_at = engine_.clock().time();
    while (true) {
        const Vec3 from = where();
        const float d = flat_distance(from, point);
        if (d <= stop_distance) {
            input.set_key(Key::W, false);
            return true;
        }
        // Only a gain of more than 5 cm counts as progress, so jittering against a wall does not
        // restart the stuck timer.
        if (d < best - 0.05f) best = d, best_at = engine_.clock().time();
        if (engine_.clock().time() - best_at > stuck_after)
            return fail(fmt::format("stuck {:.1f} m from {} at ({:.1f}, {:.1f})", d, what, from.x, from.z));
        const float want = std::atan2(point.x - from.x, point.z - from.z) * 180 / pi;
        const float delta = wrap180(want - yaw());
        input.set_axis_source("Mouse X", std::clamp(delta, -max_turn_per_frame, max_turn_per_frame) / look_sensitivity_);
        // Outside the cone it turns without walking, which keeps it from running in wide arcs into
        // walls near a corner.
        input.set_key(Key::W, std::fabs(delta) < walk_cone);
        if (!frame()) return false;
    }
}

// Measures real time, so it also ends while the game is frozen; the frames still pass through the
// checks in frame.
bool Autoplayer::wait(double seconds) {
    const double until = engine_.clock().unscaled_time() + seconds;
    while (engine_.clock().unscaled_time() < until)
        if (!frame()) return false;
    return true;
}

// Holds the button for exactly one frame, then runs `frames_after` more with it released. With 0
// the release takes effect in the caller's next frame.
bool Autoplayer::press_fire(int frames_after) {
    engine_.input().set_button("Fire2", true);
    if (!frame()) return false;
    engine_.input().set_button("Fire2", false);
    for (int i = 0; i < frames_after; ++i)
        if (!frame()) return false;
    return true;
}

std::string Autoplayer::screen_text_containing(const std::string& part) const {
    const UiService* ui = engine_.service<UiService>();
    if (!ui) return {};
    // Skips items that belong to a world canvas, so writing inside the level is not mistaken for
    // an open screen. The first match in picture order wins.
    for (const PictureItem& item : ui->picture().items)
        if (item.world_canvas < 0 && item.kind == PictureItem::Kind::Text && item.text.find(part) != std::string::npos)
            return item.text;
    return {};
}

// Looks only at the current picture and does not wait for the label. The three frames afterwards
// let the game react before the next look.
bool Autoplayer::tap_label(const std::string& label) {
    UiService* ui = engine_.service<UiService>();
    if (!ui) return fail("there is no user interface to tap");
    const PictureItem* item = ui->picture().find_text(label);
    if (!item) return fail(fmt::format("no '{}' on the screen to tap", label));
    ui->tap(item->rect.center());
    for (int i = 0; i < 3; ++i)
        if (!frame()) return false;
    return true;
}

// Brings the player in front of the door and gets it open, but does not go through; follow does
// that by walking to the next cell. `from` must be the cell next to the door, because the step
// between them serves as a unit direction.
bool Autoplayer::pass_door(const Piece& door, Cell from) {
    const Cell at_cell = door.cells.front();
    const Vec3 centre = at(at_cell);
    // Rows grow towards -z, hence the minus: coming from row 5 to a door in row 4 of the same
    // column gives (0, 0, 1).
    const Vec3 dir{static_cast<float>(at_cell.col - from.col), 0, -static_cast<float>(at_cell.row - from.row)};
    // A point 1.3 m before the door's centre on the near side: with the centre at z = 10 and
    // direction +z it lies at z = 8.7.
    const Vec3 approach{centre.x - dir.x * 1.3f, 0, centre.z - dir.z * 1.3f};
    const std::string name = fmt::format("door '{}'", door.symbol);
    if (!walk_to(approach, 0.25f, name)) return false;
    SceneObject* object = engine_.scene().find_by_scene_id(piece_id(layout_, door));
    if (!object) return fail(fmt::format("{} is not in the scene", name));

    if (door.kind == PieceKind::SimpleDoor) {
        SceneObject* zone = object->find_child("zone");
        DoorController* controller = zone ? zone->get_component<DoorController>() : nullptr;
        if (!controller) return fail(fmt::format("{} has no controller", name));
        // Each try presses T for one frame and then allows 1.2 seconds for the door to open before
        // its state is read again. A door that is already open is not touched.
        for (int tries = 0; tries < 3 && controller->doorState != DoorController::DoorState::Opened; ++tries) {
            engine_.input().set_key(Key::T, true);
            if (!frame()) return false;
            engine_.input().set_key(Key::T, false);
            if (!wait(1.2)) return false;
        }
        if (controller->doorState != DoorController::DoorState::Opened)
            return fail(fmt::format("{} does not open with T", name));
        note(fmt::format("opened {} with its key (T)", name));
        return true;
    }

    DoorMain* main = object->get_component<DoorMain>();
    if (!main) return fail(fmt::format("{} has no DoorMain", name));
    const std::string& trigger = door.prop("trigger");
    // Only these two triggers need a press of the use button; for any other the player just stands
    // at the door and waits.
    const bool manual = trigger == "RAY_MANUAL" || trigger == "PROXIMITY_MANUAL";
    if (manual && !turn_to(centre)) return false;
    for (int tries = 0; tries < 4 && main->door_state != DOOR_STATE::OPENED; ++tries) {
        // Presses only while the door is fully closed, so a door already in motion is not
        // triggered again. Each of the four tries allows three seconds of game time.
        if (manual && main->door_state == DOOR_STATE::CLOSED && !press_fire(0)) return false;
        const double until = engine_.clock().time() + 3;
        while (main->door_state != DOOR_STATE::OPENED && engine_.clock().time() < until)
            if (!frame()) return false;
    }
    if (main->door_state != DOOR_STATE::OPENED)
        return fail(fmt::format("{} does not open ({})", name, main->locked == LOCKED_STATUS::LOCKED ? "locked" : "closed"));
    note(fmt::format("{} is open{}", name, manual ? " (pressed use)" : ""));
    return true;
}

// Walks the path from its second cell on, as the first is where the player stands; a path of one
// cell succeeds without moving. `stop_distance` applies to the last cell only, and corners are
// passed within 0.45.
bool Autoplayer::follow(const std::vector<Cell>& path, float stop_distance, const std::string& what) {
    for (size_t i = 1; i < path.size(); ++i) {
        const Piece* p = layout_.piece_at(path[i]);
        if (p && (p->kind == PieceKind::Door || p->kind == PieceKind::SimpleDoor)) {
            if (!pass_door(*p, path[i - 1])) return false;
        } else if (i + 1 < path.size()) {
            // Cells on a straight stretch need no stop of their own.
            const Cell a = path[i - 1], b = path[i], c = path[i + 1];
            const Piece* next = layout_.piece_at(c);
            const bool door_next = next && (next->kind == PieceKind::Door || next->kind == PieceKind::SimpleDoor);
            // A cell is skipped when the step into it equals the step out of it: in (2,1), (2,2),
            // (2,3) both are (0,1), so (2,2) is left out. The cell before a door is kept, so that
            // the player lines up with the doorway.
            if (!door_next && b.row - a.row == c.row - b.row && b.col - a.col == c.col - b.col) continue;
        }
        const bool last = i + 1 == path.size();
        if (!walk_to(at(path[i]), last ? stop_distance : 0.45f, what)) return false;
    }
    return true;
}

// Moves the player away if an enemy is closer than 4.5 m. True means only that the run may go on,
// whether or not the player moved.
bool Autoplayer::evade_enemies() {
    constexpr float too_close = 4.5f;
    auto nearest = [&]() -> std::pair<float, Vec3> {
        // With no enemy in the scene this value remains, and the distance test below returns at
        // once.
        float best = 1e9f;
        Vec3 at_enemy;
        for (SceneObject* e : engine_.scene().find_all_with_tag("Enemy")) {
            const float d = flat_distance(e->transform().position(), where());
            if (d < best) best = d, at_enemy = e->transform().position();
        }
        return {best, at_enemy};
    };
    auto [d, enemy] = nearest();
    if (d >= too_close) return true;
    // The open cell of this room (doors are not crossed) farthest from the enemy, a few
    // cells away at most, and the way there.
    const Cell from = cell_of(layout_, where().x, where().z);
    // Breadth-first search: `prev` marks the visited cells and also holds the way back, while
    // `seen` is the queue. The limit of 60 cells keeps the search near the player.
    std::map<Cell, Cell> prev;
    std::vector<Cell> seen{from};
    prev[from] = from;
    for (size_t i = 0; i < seen.size() && seen.size() < 60; ++i)
        for (Cell step : {Cell{-1, 0}, Cell{0, 1}, Cell{1, 0}, Cell{0, -1}}) {
            const Cell n{seen[i].row + step.row, seen[i].col + step.col};
            const Piece* p = layout_.piece_at(n);
            if (prev.count(n) || layout_.is_wall(n) || layout_.is_void(n) ||
                (p && (p->kind == PieceKind::Door || p->kind == PieceKind::SimpleDoor)))
                continue;
            prev[n] = seen[i];
            seen.push_back(n);
        }
    Cell best = from;
    // Compares straight distances to the enemy. The strict comparison keeps the earlier cell on a
    // tie, which is the one with fewer steps to walk.
    for (Cell c : seen)
        if (flat_distance(at(c), enemy) > flat_distance(at(best), enemy)) best = c;
    if (best == from) return true;  // nowhere to go: stand
    std::vector<Cell> way;
    // The links lead from the chosen cell back to the start, so the way is reversed for follow,
    // which expects the player's cell first.
    for (Cell c = best; !(c == from); c = prev[c]) way.push_back(c);
    way.push_back(from);
    std::reverse(way.begin(), way.end());
    note(fmt::format("an enemy came within {:.1f} m: stepping away", d));
    if (!follow(way, 0.45f, "a safe spot")) return false;
    return true;
}

// Opens the note, keeps the digits it shows under its pin number and closes it again. The player
// stops 1.1 m short and turns to face the note before pressing use.
bool Autoplayer::read_note(const Piece& n) {
    const Vec3 centre = at(n.cells.front());
    if (!evade_enemies()) return false;
    if (!walk_to(centre, 1.1f, fmt::format("note '{}'", n.symbol)) || !turn_to(centre)) return false;
    std::string text;
    for (int tries = 0; tries < 3 && text.empty(); ++tries) {
        if (!press_fire(8)) return false;
        // An underscore on the screen is the sign that the note is open; it stands where a digit
        // is left out.
        text = screen_text_containing("_");
    }
    if (text.empty()) return fail(fmt::format("note '{}' shows nothing after pressing use", n.symbol));
    std::string digits;
    // Only the last line supplies digits, so numbers further up do not mix in: a last line of "4 7
    // _" gives "47". Without a line break the whole text is used.
    const std::string last_line = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    for (char ch : last_line)
        if (ch >= '0' && ch <= '9') digits += ch;
    // A missing or unreadable pin property counts as pin 0. type_pin applies the same rule, so a
    // note and its pad still match.
    int pin = 0;
    try {
        pin = n.prop("pin").empty() ? 0 : std::stoi(n.prop("pin"));
    } catch (...) {
    }
    pins_read_[pin] = digits;
    note(fmt::format("read note '{}': \"{}\"", n.symbol, last_line));
    return tap_label("Close");
}

// Finds the missing last digit by trial: with "47" known it enters "470", then "471", and so on up
// to "479".
bool Autoplayer::type_pin(const Piece& pad) {
    const Cell cell = pad.cells.front();
    // If no wall is found next to the pad's cell, it faces the neighbouring column on the left,
    // towards -x.
    const Cell wall = pad_wall_direction(layout_, cell).value_or(Cell{0, -1});
    const Vec3 centre = at(cell);
    if (!evade_enemies()) return false;
    if (!walk_to(centre, 0.3f, fmt::format("pad '{}'", pad.symbol))) return false;
    // Aims two units from the cell's centre towards the wall, since the player stands on that
    // centre and could not take a heading from it.
    if (!turn_to({centre.x + static_cast<float>(wall.col) * 2, 0, centre.z - static_cast<float>(wall.row) * 2})) return false;
    UiService* ui = engine_.service<UiService>();
    // An "OK" label on the screen is taken as the sign that the pad is up.
    for (int tries = 0; tries < 3 && !(ui && ui->picture().find_text("OK")); ++tries)
        if (!press_fire(8)) return false;
    if (!(ui && ui->picture().find_text("OK"))) return fail(fmt::format("pad '{}' does not come up on the screen", pad.symbol));
    int pin = 0;
    try {
        pin = pad.prop("pin").empty() ? 0 : std::stoi(pad.prop("pin"));
    } catch (...) {
    }
    const std::string known = pins_read_[pin];
    for (int guess = 0; guess <= 9; ++guess) {
        const std::string entry = known + static_cast<char>('0' + guess);
        for (char ch : entry)
            if (!tap_label(std::string(1, ch))) return false;
        if (!tap_label("OK")) return false;
        if (!wait(0.2)) return false;
        // Each message is looked for in English and in German, so the result is recognised in
        // either language.
        if (!screen_text_containing("Access granted").empty() || !screen_text_containing("Zugang").empty()) {
            note(fmt::format("typed {} on pad '{}': accepted", entry, pad.symbol));
            return wait(2.2);  // the pad hides itself
        }
        note(fmt::format("typed {} on pad '{}': wrong", entry, pad.symbol));
        // The pad refuses input while it shows the wrong message or is locked.
        const double until = engine_.clock().unscaled_time() + 12;
        while (engine_.clock().unscaled_time() < until &&
               (!screen_text_containing("Wrong").empty() || !screen_text_containing("Falsch").empty() ||
                !screen_text_containing("Locked").empty() || !screen_text_containing("Gesperrt").empty()))
            if (!frame()) return false;
        if (!wait(0.1)) return false;
        // Between tries an enemy may have come up: step away, come back, bring the pad up again.
        const size_t before = report_.trace.size();
        if (!evade_enemies()) return false;
        if (report_.trace.size() != before) {
            if (!walk_to(centre, 0.3f, fmt::format("pad '{}'", pad.symbol))) return false;
            if (!turn_to({centre.x + static_cast<float>(wall.col) * 2, 0, centre.z - static_cast<float>(wall.row) * 2}))
                return false;
            for (int tries = 0; tries < 3 && !(ui && ui->picture().find_text("OK")); ++tries)
                if (!press_fire(8)) return false;
        }
    }
    return fail(fmt::format("no digit after {} opens pad '{}'", known, pad.symbol));
}

// Succeeds at once when the level has no dialog or it is not active. Otherwise it waits for the
// "Next" button's object to become active and taps it. Ten lines at StoryMode's default of 3
// seconds take 30, well inside the limit of 60.
bool Autoplayer::wait_out_dialog() {
    SceneObject* dialog = engine_.scene().find_by_scene_id(level_root_id(layout_) + "/dialog");
    if (!dialog || !dialog->active_in_hierarchy()) return true;
    SceneObject* next = engine_.scene().find_by_scene_id(level_root_id(layout_) + "/dialog/next");
    // Every line stays a few seconds; a dialog that never ends is the level's fault.
    const double until = engine_.clock().unscaled_time() + 60;
    while (next && !next->active_self() && engine_.clock().unscaled_time() < until)
        if (!frame()) return false;
    if (!next || !next->active_self()) return fail("the opening dialog does not end");
    note("listened to the opening dialog");
    return tap_label("Next");
}

// Reads a deactivated goal object as a goal that has been triggered; a missing object counts as
// not triggered.
bool Autoplayer::goal_fired() const {
    SceneObject* goal = engine_.scene().find_by_scene_id(level_root_id(layout_) + "/goal");
    return goal && !goal->active_self();
}

// Second way to accept the goal, by position alone, for when its object stays active.
bool Autoplayer::reached_goal() const { return flat_distance(where(), at(layout_.goal)) < 0.8f; }

std::string format_trace(const AutoplayReport& r) {
    std::string out = fmt::format("{}: {} after {:.2f} s{}\n", r.level, r.success ? "done" : "failed", r.game_time,
                                  r.reason.empty() ? "" : ": " + r.reason);
    for (const std::string& line : r.trace) out += "  " + line + "\n";
    out += "  route:";
    // The route holds a point every quarter second: every eighth is one every two seconds.
    for (size_t i = 0; i < r.route.size(); i += 8) out += fmt::format(" ({:.1f} {:.1f})", r.route[i].x, r.route[i].z);
    return out + "\n";
}

// Can run again on the same object: the report is rebuilt with only the level's name carried over,
// and the clock start is taken anew.
AutoplayReport Autoplayer::play(double max_seconds) {
    max_seconds_ = max_seconds;
    start_time_ = engine_.clock().time();
    const std::string level = report_.level;
    report_ = AutoplayReport();
    report_.level = level;
    if (auto* look = engine_.scene().find_object_of_type<LookingScript>()) look_sensitivity_ = look->sensitivity;
    // The sensitivity is used as a divisor in every turn, so zero and negative values are replaced
    // by 5.
    if (look_sensitivity_ <= 0) look_sensitivity_ = 5;

    SceneObject* root = engine_.scene().find_by_scene_id(level_root_id(layout_));
    if (!root) {
        fail(fmt::format("the scene has no object '{}'", level_root_id(layout_)));
        return report_;
    }
    if (!root->active_in_hierarchy()) {
        // Without a level manager in the scene nothing chooses the level: set it up as one would.
        root->set_active(true);
        if (SceneObject* p = player()) p->transform().set_position(at(layout_.spawn));
        note(fmt::format("set-up: level {} activated and the player placed at its spawn", layout_.level));
        if (!frame()) return report_;
    }
    if (!wait_out_dialog()) return report_;
    const LevelPlan plan = plan_level(layout_);
    if (!plan.solved) {
        fail(plan.reason);
        return report_;
    }
    for (const PlanStep& step : plan.steps) {
        const std::string what = step.piece ? fmt::format("{} '{}'", piece_kind_name(step.piece->kind), step.piece->symbol)
                                            : std::string("the goal");
        std::vector<Cell> path = step.path;
        bool ok = true;
        switch (step.kind) {
        case PlanStepKind::TakeCard:
        case PlanStepKind::TakeKey:
            ok = follow(path, 0.3f, what);
            // Gives the pickup a moment to register before the next step sets off.
            if (ok) ok = wait(0.3);
            if (ok) note(fmt::format("took {}", what));
            break;
        case PlanStepKind::ReadNote:
            // Works on the copy, so the plan stays intact. A path of a single cell is kept, since
            // the player is already there.
            if (path.size() > 1) path.pop_back();  // stop short of the note and look at it
            ok = follow(path, 0.45f, what) && read_note(*step.piece);
            break;
        case PlanStepKind::TypePin:
            ok = follow(path, 0.45f, what) && type_pin(*step.piece);
            break;
        case PlanStepKind::Goal:
            ok = follow(path, 0.3f, what);
            // Allows up to 60 frames for the goal to trigger after arrival; standing close enough
            // to it is accepted as well.
            for (int i = 0; ok && i < 60 && !goal_fired(); ++i) ok = frame();
            if (ok && !goal_fired() && !reached_goal()) ok = fail("walked to the goal but did not reach it");
            if (ok) {
                note("reached the goal");
                report_.success = true;
            }
            break;
        }
        // Later steps build on earlier ones, such as a door on its key, so the first failure ends
        // the run.
        if (!ok) break;
    }
    // The key state would otherwise outlast this run and keep the player walking.
    engine_.input().set_key(Key::W, false);
    report_.game_time = engine_.clock().time() - start_time_;
    return report_;
}

}  // namespace nw::game
