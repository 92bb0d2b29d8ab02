#pragma once
// A scripted input and action source for headless runs and tests: a JSON file of events, each
// triggered at a frame or at a moment of real time.
//
// File format:
//
//   { "events": [
//     { "frame": 10, "press": "Fire2" },
//     { "frame": 10, "hold": "W", "frames": 30 },
//     { "time": 1.5, "axis": "Mouse X", "value": 2.0, "frames": 10 },
//     { "frame": 100, "call": "door_a#DoorMain", "op": "UEI_TryToOpen", "arg": 1 },
//     { "game_time": 2.5, "call": "pad#Pad", "op": "Enter", "args": [4, "wall", true] },
//     { "frame": 120, "set_position": "player", "value": [1, 0, 2] },
//     { "frame": 120, "set_euler": "player", "value": [0, 90, 0] },
//     { "frame": 120, "look_at": "player/camera", "value": [4, 1, 2] },
//     { "frame": 130, "set_active": "lamp_3", "value": false },
//     { "frame": 140, "destroy": "crate" },
//     { "time": 3.0, "time_scale": 0.5 },
//     { "frame": 200, "log": "reached the door" },
//     { "frame": 210, "click": "pad_1/confirm" },
//     { "frame": 220, "tap": [400, 300] } ] }
//
// Triggers (exactly one per event):
//   "frame": N     the N-th frame, counting from 1.
//   "time": S      the first frame whose real (unscaled) time since start has reached S seconds.
//   "game_time": S the first frame whose game (scaled) time has reached S seconds; it waits
//                  while the game is frozen.
//   A trigger already passed when advance is first called for a later frame fires then.
//
// Input events (carried out on the Input by advance itself):
//   "press": NAME  NAME is down for one frame (went-down that frame, went-up the next).
//   "hold": NAME   NAME is held for "frames": N (N >= 1) or "seconds": S (S > 0); one is required.
//   "axis": NAME, "value": V   the axis source is V for "frames" or "seconds" (default one frame),
//                  then 0. Axes: Horizontal, Vertical, Mouse X, Mouse Y.
//   A NAME that is a key name (A, Alpha1, Space, LeftShift, ...; any letter case) is a key;
//   otherwise it must be a button (Fire1, Fire2, Fire3, Jump, Submit, Cancel).
//
// Action events (returned by advance for the engine to carry out):
//   "call": TARGET, "op": NAME, optional "arg": any JSON value (null: no argument), or
//                  "args": [...] for an operation of several arguments; optional "arg_type"
//                  picks one of several forms by its argument type ("int", "none", ...), as
//                  in scene files. An operation that returns a value logs it.
//   "set_position" / "set_euler" / "look_at": OBJECT, "value": [x, y, z]
//   "set_active": OBJECT, "value": true|false
//   "destroy": OBJECT
//   "time_scale": S   (S >= 0)
//   "log": TEXT       an information line in the log.
//   "click": OBJECT   presses the button (or toggle) on the object as a player would: only
//                     when it is active, enabled and interactable.
//   "tap": [x, y]     taps the screen point (pixels, y down from the top-left): the topmost
//                     element there takes it.
//   Clicks and taps are dispatched by the user interface at the frame's start.
//
// // and /* */ comments are allowed. Every problem (an unknown event kind or field, a missing
// field, a wrong type, an unknown name) is one error line "<file>: <JSON path>: <what>", and the
// event is left out while the rest still loads. A file that cannot be read, is not JSON at all,
// or has no "events" array gives nullopt after one error line.
//
// Each frame, call advance before Input::begin_frame, so that input events of frame N show in
// the queries of frame N; play_timeline_frame (timeline_actions.h) does both and the actions.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "platform/input/key.h"

namespace nw {

enum class TimelineEventKind {
    Press, Hold, Axis, Call, SetPosition, SetEuler, LookAt, SetActive, Destroy, TimeScale, Log, Click, Tap,
};

// The name the file uses for a kind: "press", "set_position", ...
std::string_view timeline_event_kind_name(TimelineEventKind kind);

// What makes an event fire: a frame, real time or game time.
enum class TimelineTrigger { Frame, Time, GameTime };

struct TimelineEvent {
    TimelineEventKind kind = TimelineEventKind::Log;
    TimelineTrigger trigger = TimelineTrigger::Frame;
    int frame = 0;        // the trigger frame, counting from 1
    double time = 0;      // the trigger in real or game seconds
    std::string target;   // key, button or axis name; object path (also of a click); the log text
    std::optional<Key> key;  // press and hold: the key `target` names, if it names a key
    std::string op;       // call
    nlohmann::json arg;   // call: the argument, null when absent or null
    std::optional<nlohmann::json> args;  // call: the arguments, when given as a list
    std::string arg_type;                // call: the form asked for, "" when not
    std::array<float, 3> vector{};  // set_position, set_euler, look_at; tap: x, y
    float number = 0;     // axis: the value; time_scale: the scale
    bool flag = false;    // set_active
    int frames = 0;       // press, hold, axis: how long, in frames (0 when in seconds)
    double seconds = 0;   // hold, axis: how long, in seconds (0 when in frames)
    int index = 0;        // position in the file's "events" array

    bool is_input() const {
        return kind == TimelineEventKind::Press || kind == TimelineEventKind::Hold || kind == TimelineEventKind::Axis;
    }
};

class Timeline {
public:
    static std::optional<Timeline> load_file(const std::filesystem::path& path);
    // `source_name` names the text in error lines.
    static std::optional<Timeline> parse(std::string_view json_text, std::string_view source_name);

    // Once per frame at its start, with frame numbers counting up from 1 and the real and game
    // time at that frame: applies this frame's input events to `input` (starting presses,
    // holds and axis values, releasing those that ended) and returns the action events due now,
    // in file order. The vector is reused by the next call.
    const std::vector<const TimelineEvent*>& advance(int frame, double real_time, double game_time, Input& input);

    const std::vector<TimelineEvent>& events() const { return events_; }
    // Every event has triggered and every hold and axis value has ended.
    bool finished() const;

private:
    struct Active {
        std::size_t event;
        int start_frame;
        double start_time;
    };

    void prepare();
    bool has_ended(const Active& active, int frame, double real_time) const;
    bool still_driven(const TimelineEvent& ended) const;
    static void release(const TimelineEvent& event, Input& input);

    std::vector<TimelineEvent> events_;
    // Event indices ordered by trigger, and how far each order has been consumed.
    std::vector<std::size_t> by_frame_;
    std::vector<std::size_t> by_time_;
    std::vector<std::size_t> by_game_time_;
    std::size_t next_by_frame_ = 0;
    std::size_t next_by_time_ = 0;
    std::size_t next_by_game_time_ = 0;
    std::vector<Active> active_;
    // Per-frame scratch, sized at load so steady frames do not allocate.
    std::vector<std::size_t> ended_;
    std::vector<std::size_t> due_indices_;
    std::vector<const TimelineEvent*> due_;
};

}  // namespace nw
