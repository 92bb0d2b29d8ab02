/*
 * Turns a JSON list of scripted events into inputs and actions that come due frame by frame.
 * Parsing hands each list entry to an EventReader, which either returns a checked event or logs
 * what is wrong and drops it; prepare then builds three trigger orders holding indices into
 * events_. Playback consumes those orders through cursors that only move forward, drives the Input
 * for presses, holds and axes, and returns pointers to the other events for the caller to carry
 * out. Inputs in progress stay in active_ until their frames or seconds run out, so advance must
 * keep being called when nothing new is due.
 */
#include "platform/timeline/timeline.h"
#include "platform/core/json_read.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/ranges.h>

#include "platform/core/log.h"

namespace nw {

using nlohmann::json;

namespace {

// Must list the names in the order of TimelineEventKind: read_kind casts a position here to the
// enum, and timeline_event_kind_name indexes with the enum. A new kind needs its name at the same
// position and a larger array size.
constexpr std::array<std::string_view, 13> kind_names = {
    "press", "hold", "axis", "call", "set_position", "set_euler", "look_at", "set_active", "destroy", "time_scale", "log",
    "click", "tap",
};

// Fields an event of each kind may have besides its trigger and its kind field.
std::vector<std::string_view> extra_fields(TimelineEventKind kind) {
    // A kind that falls to the default takes no extra field, so "frames" on a press is reported by
    // check_fields instead of being ignored.
    switch (kind) {
        case TimelineEventKind::Hold: return {"frames", "seconds"};
        case TimelineEventKind::Axis: return {"value", "frames", "seconds"};
        case TimelineEventKind::Call: return {"op", "arg", "args", "arg_type"};
        case TimelineEventKind::SetPosition:
        case TimelineEventKind::SetEuler:
        case TimelineEventKind::LookAt:
        case TimelineEventKind::SetActive: return {"value"};
        default: return {};
    }
}

std::string kind_list() {
    std::string out;
    for (auto name : kind_names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// Reads one event, reporting each problem with its path; `ok` says whether it may be kept.
class EventReader {
public:
    // Keeps a reference to the node and a view of the source name, so both must outlive the
    // reader; parse uses it as a temporary within one statement.
    EventReader(std::string_view source, const json& node, std::size_t index)
        : source_(source), node_(node), path_(fmt::format("/events/{}", index)) {
        event_.index = static_cast<int>(index);
    }

    std::optional<TimelineEvent> read() {
        if (!node_.is_object()) {
            fail("", "an event must be an object");
            return std::nullopt;
        }
        // The kind comes first because check_fields and read_body depend on it. The later steps
        // run even after one has failed, so a single load reports the problems of the trigger, the
        // fields and the body together.
        if (!read_kind()) return std::nullopt;
        read_trigger();
        check_fields();
        read_body();
        if (!ok_) return std::nullopt;
        // Moves the event out, so a reader can be read only once.
        return std::move(event_);
    }

private:
    template <class... A>
    void fail(std::string_view field, fmt::format_string<A...> f, A&&... a) {
        // An empty field blames the event as a whole, as in "/events/3"; otherwise the field is
        // appended, as in "/events/3/value".
        const std::string where = field.empty() ? path_ : fmt::format("{}/{}", path_, json_pointer_token(field));
        log::errorf("{}: {}: {}", source_, where, fmt::format(f, std::forward<A>(a)...));
        ok_ = false;
    }

    bool read_kind() {
        // The scan goes on after the first match so that an event naming two kinds is refused
        // rather than taken as whichever stands first in kind_names.
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < kind_names.size(); ++i) {
            if (!node_.contains(kind_names[i])) continue;
            if (found) {
                fail("", "more than one event kind ('{}' and '{}')", kind_names[*found], kind_names[i]);
                return false;
            }
            found = i;
        }
        if (!found) {
            fail("", "unknown event kind; expected a field naming one of {}", kind_list());
            return false;
        }
        event_.kind = static_cast<TimelineEventKind>(*found);
        kind_name_ = kind_names[*found];
        return true;
    }

    void read_trigger() {
        std::vector<std::string_view> given;
        for (std::string_view key : {"frame", "time", "game_time"})
            if (node_.contains(key)) given.push_back(key);
        if (given.size() > 1) {
            // The quotes around the braces and the separator combine: with frame and time both
            // given, the text reads 'frame', 'time'.
            fail("", "has more than one trigger ('{}'); give one of 'frame', 'time' and 'game_time'", fmt::join(given, "', '"));
            return;
        }
        if (given.empty()) {
            fail("", "needs a 'frame', a 'time' or a 'game_time'");
            return;
        }
        // The trigger needs no assignment here, because a TimelineEvent starts out with
        // TimelineTrigger::Frame.
        if (given[0] == "frame") {
            if (auto n = whole_number("frame", 1)) event_.frame = *n;
            return;
        }
        const json& t = node_[std::string(given[0])];
        if (!t.is_number() || t.get<double>() < 0) {
            fail(given[0], "must be a number of seconds, 0 or more");
            return;
        }
        event_.trigger = given[0] == "time" ? TimelineTrigger::Time : TimelineTrigger::GameTime;
        event_.time = t.get<double>();
    }

    void check_fields() {
        const auto extras = extra_fields(event_.kind);
        for (const auto& [key, value] : node_.items()) {
            if (key == "frame" || key == "time" || key == "game_time" || key == kind_name_) continue;
            if (std::find(extras.begin(), extras.end(), key) != extras.end()) continue;
            fail(key, "unknown field for a '{}' event", kind_name_);
        }
    }

    std::optional<int> whole_number(std::string_view field, int min) {
        // The const operator[] of the JSON library requires the key to exist, so callers check
        // contains first.
        const json& v = node_[std::string(field)];
        // Compared as long long before narrowing, so a huge value cannot wrap into range. The
        // limit also leaves room for the sum in has_ended: a start at frame 1,000,000,000 plus as
        // many frames is 2,000,000,000, still below the largest 32-bit int. A value written as 2.0
        // is not an integer here and is refused.
        if (v.is_number_integer() && v.get<long long>() >= min && v.get<long long>() <= 1'000'000'000) {
            return static_cast<int>(v.get<long long>());
        }
        fail(field, "must be a whole number, {} or more", min);
        return std::nullopt;
    }

    std::optional<std::string> string_field(std::string_view field, std::string_view what) {
        if (!node_.contains(field)) {
            fail(field, "missing");
            return std::nullopt;
        }
        const json& v = node_[std::string(field)];
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
            fail(field, "must be {} (a non-empty string)", what);
            return std::nullopt;
        }
        return v.get<std::string>();
    }

    std::optional<float> number_field(std::string_view field) {
        if (!node_.contains(field)) {
            fail(field, "missing");
            return std::nullopt;
        }
        const json& v = node_[std::string(field)];
        if (!v.is_number()) {
            fail(field, "must be a number");
            return std::nullopt;
        }
        return v.get<float>();
    }

    // "frames" or "seconds"; with neither, `default_frames` (0 means one of them is required).
    void read_duration(int default_frames) {
        // Leaves exactly one of frames and seconds above zero when it succeeds; has_ended relies
        // on that to choose which one to count.
        const bool has_frames = node_.contains("frames");
        const bool has_seconds = node_.contains("seconds");
        if (has_frames && has_seconds) {
            fail("", "has both 'frames' and 'seconds'; give one");
        } else if (has_frames) {
            if (auto n = whole_number("frames", 1)) event_.frames = *n;
        } else if (has_seconds) {
            const json& s = node_["seconds"];
            if (s.is_number() && s.get<double>() > 0) {
                event_.seconds = s.get<double>();
            } else {
                fail("seconds", "must be a number of seconds above 0");
            }
        } else if (default_frames > 0) {
            event_.frames = default_frames;
        } else {
            fail("", "a '{}' event needs 'frames' or 'seconds'", kind_name_);
        }
    }

    void read_input_name() {
        auto name = string_field(kind_name_, "a key or button name");
        if (!name) return;
        // A key name wins over a button name. For a button, key stays empty, and that is how
        // advance and release choose between set_key and set_button.
        event_.key = key_from_name(*name);
        if (!event_.key && !Input::is_button_name(*name)) fail(kind_name_, "unknown key or button '{}'", *name);
        event_.target = std::move(*name);
    }

    void read_vector() {
        if (!node_.contains("value")) {
            fail("value", "missing");
            return;
        }
        const json& v = node_["value"];
        // The size is tested before the elements, so the loop below can index all three without a
        // further check.
        const bool shaped = v.is_array() && v.size() == 3 &&
                            std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); });
        if (!shaped) {
            fail("value", "must be [x, y, z] numbers");
            return;
        }
        for (std::size_t i = 0; i < 3; ++i) event_.vector[i] = v[i].get<float>();
    }

    void read_target(std::string_view what) {
        if (auto t = string_field(kind_name_, what)) event_.target = std::move(*t);
    }

    void read_body() {
        switch (event_.kind) {
            case TimelineEventKind::Press:
                read_input_name();
                // A press is a hold of one frame: started at frame 10, it is released by the
                // advance call for frame 11.
                event_.frames = 1;
                break;
            case TimelineEventKind::Hold:
                read_input_name();
                read_duration(0);
                break;
            case TimelineEventKind::Axis:
                // A bad axis name does not stop the value and the duration from being checked too;
                // the event is dropped at the end of read.
                if (auto name = string_field(kind_name_, "an axis name")) {
                    if (!Input::is_axis_name(*name)) fail(kind_name_, "unknown axis '{}'", *name);
                    event_.target = std::move(*name);
                }
                if (auto v = number_field("value")) event_.number = *v;
                read_duration(1);
                break;
            case TimelineEventKind::Call:
                read_target("an object path");
                if (auto op = string_field("op", "an operation name")) event_.op = std::move(*op);
                if (node_.contains("arg") && node_.contains("args")) fail("", "has both 'arg' and 'args'; give one");
                if (node_.contains("arg")) event_.arg = node_["arg"];
                // An empty list still fills the optional, so "args": [] remains distinct from
                // having no list at all.
                if (node_.contains("args")) {
                    if (node_["args"].is_array())
                        event_.args = node_["args"];
                    else
                        fail("args", "must be a list of arguments");
                }
                // An empty string is refused because arg_type uses "" to mean that no form was
                // asked for.
                if (node_.contains("arg_type")) {
                    if (node_["arg_type"].is_string() && !node_["arg_type"].get_ref<const std::string&>().empty())
                        event_.arg_type = node_["arg_type"].get<std::string>();
                    else
                        fail("arg_type", "must name an argument type (\"int\", \"string\", \"none\", ...)");
                }
                break;
            case TimelineEventKind::SetPosition:
            case TimelineEventKind::SetEuler:
            case TimelineEventKind::LookAt:
                read_target("an object path");
                read_vector();
                break;
            case TimelineEventKind::SetActive:
                read_target("an object path");
                if (!node_.contains("value")) {
                    fail("value", "missing");
                } else if (!node_["value"].is_boolean()) {
                    fail("value", "must be true or false");
                } else {
                    event_.flag = node_["value"].get<bool>();
                }
                break;
            case TimelineEventKind::Destroy:
                read_target("an object path");
                break;
            case TimelineEventKind::TimeScale: {
                // The scale is the value of the kind field itself. Zero is accepted, but events
                // with a game_time trigger cannot come due while the game time given to advance
                // stands still, so a script that unfreezes the game needs a frame or time trigger.
                const json& s = node_["time_scale"];
                if (s.is_number() && s.get<double>() >= 0) {
                    event_.number = s.get<float>();
                } else {
                    fail(kind_name_, "must be a number, 0 or more");
                }
                break;
            }
            case TimelineEventKind::Log:
                // Read directly rather than through string_field, which would refuse an empty
                // text.
                if (node_["log"].is_string()) {
                    event_.target = node_["log"].get<std::string>();
                } else {
                    fail(kind_name_, "must be a string");
                }
                break;
            case TimelineEventKind::Click: read_target("an object path"); break;
            case TimelineEventKind::Tap: read_point(); break;
        }
    }

    // A screen point [x, y] in pixels.
    void read_point() {
        // The kind field is known to exist, since read_kind found it to choose this branch.
        const json& v = node_[std::string(kind_name_)];
        const bool shaped = v.is_array() && v.size() == 2 &&
                            std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); });
        if (!shaped) {
            fail(kind_name_, "must be a screen point [x, y] in pixels");
            return;
        }
        event_.vector = {v[0].get<float>(), v[1].get<float>(), 0};
    }

    std::string_view source_;
    const json& node_;
    std::string path_;
    std::string kind_name_;
    TimelineEvent event_;
    bool ok_ = true;
};

// Tells whether two events drive the same input. Keys are compared as keys, not by spelling, so
// holds written "w" and "W" match; a key never matches a button, because only one of the two has a
// key. Buttons and axes are compared by name.
bool same_input(const TimelineEvent& a, const TimelineEvent& b) {
    const bool a_axis = a.kind == TimelineEventKind::Axis;
    const bool b_axis = b.kind == TimelineEventKind::Axis;
    if (a_axis != b_axis) return false;
    if (a.key || b.key) return a.key == b.key;
    return a.target == b.target;
}

}  // namespace

std::string_view timeline_event_kind_name(TimelineEventKind kind) {
    // A negative value becomes a very large index in this cast, so the single comparison below
    // covers both ends of the range.
    const auto index = static_cast<std::size_t>(kind);
    return index < kind_names.size() ? kind_names[index] : std::string_view("unknown");
}

std::optional<Timeline> Timeline::load_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::errorf("{}: cannot be read", path.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        log::errorf("{}: cannot be read", path.string());
        return std::nullopt;
    }
    return parse(text.str(), path.string());
}

std::optional<Timeline> Timeline::parse(std::string_view json_text, std::string_view source_name) {
    json doc;
    if (std::string problem; !parse_json_limited(json_text, doc, problem, true)) {
        // Swaps the leading "not" for "not valid", so "not JSON: ..." is logged as "not valid
        // JSON: ...".
        if (problem.starts_with("not JSON")) problem.replace(0, 3, "not valid");
        log::errorf("{}: {}", source_name, problem);
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        log::errorf("{}: /events: missing or not an array (the file must be {{\"events\": [...]}})", source_name);
        return std::nullopt;
    }
    // An unknown field at the top level is only logged, whereas one inside an event makes that
    // event drop out.
    for (const auto& [key, value] : doc.items()) {
        if (key != "events") log::errorf("{}: /{}: unknown field", source_name, json_pointer_token(key));
    }

    Timeline timeline;
    const json& list = doc["events"];
    timeline.events_.reserve(list.size());
    // The reader gets the position in the file, which can differ from the position in events_: if
    // the second of three events is bad, events_ holds those with index 0 and 2.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (auto event = EventReader(source_name, list[i], i).read()) timeline.events_.push_back(std::move(*event));
    }
    // Has to wait until the list is complete, because the orders and the reserved sizes are taken
    // from events_.
    timeline.prepare();
    return timeline;
}

void Timeline::prepare() {
    // An input event triggers once and so is active at most once, which makes this count enough
    // room for both active_ and ended_.
    std::size_t inputs = 0;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        switch (events_[i].trigger) {
            case TimelineTrigger::Frame: by_frame_.push_back(i); break;
            case TimelineTrigger::Time: by_time_.push_back(i); break;
            case TimelineTrigger::GameTime: by_game_time_.push_back(i); break;
        }
        if (events_[i].is_input()) ++inputs;
    }
    // Stable, so events with the same trigger keep their file order.
    std::stable_sort(by_frame_.begin(), by_frame_.end(),
                     [this](std::size_t a, std::size_t b) { return events_[a].frame < events_[b].frame; });
    for (auto* order : {&by_time_, &by_game_time_})
        std::stable_sort(order->begin(), order->end(),
                         [this](std::size_t a, std::size_t b) { return events_[a].time < events_[b].time; });
    active_.reserve(inputs);
    ended_.reserve(inputs);
    due_indices_.reserve(events_.size());
    due_.reserve(events_.size());
}

// Counts from the frame or time at which the event really started, not from its trigger. Thirty
// frames started at frame 10 drive frames 10 to 39 and end at 40. A length in seconds runs on real
// time even when the trigger was game time.
bool Timeline::has_ended(const Active& active, int frame, double real_time) const {
    const TimelineEvent& e = events_[active.event];
    if (e.frames > 0) return frame >= active.start_frame + e.frames;
    return real_time >= active.start_time + e.seconds;
}

// Expects the ended events to be gone from active_ already; otherwise each would find itself there
// and never be released.
bool Timeline::still_driven(const TimelineEvent& ended) const {
    return std::any_of(active_.begin(), active_.end(),
                       [&](const Active& a) { return same_input(events_[a.event], ended); });
}

void Timeline::release(const TimelineEvent& event, Input& input) {
    if (event.kind == TimelineEventKind::Axis) {
        input.set_axis_source(event.target, 0);
    } else if (event.key) {
        input.set_key(*event.key, false);
    } else {
        input.set_button(event.target, false);
    }
}

// Works in a fixed order: endings, then newly due events, then axis values. Were endings handled
// last, a press at frame 11 of a button also pressed at frame 10 would be undone by the release of
// the earlier one.
const std::vector<const TimelineEvent*>& Timeline::advance(int frame, double real_time, double game_time,
                                                           Input& input) {
    due_.clear();

    // End holds and axis values whose time is up; an input another active event still drives
    // stays held, so overlapping holds do not make a fresh press.
    ended_.clear();
    // The predicate also collects what it removes. It captures by reference, so ended_ is filled
    // even if the algorithm copies the predicate, and the events that stay keep their order.
    auto keep = std::remove_if(active_.begin(), active_.end(), [&](const Active& a) {
        if (!has_ended(a, frame, real_time)) return false;
        ended_.push_back(a.event);
        return true;
    });
    active_.erase(keep, active_.end());
    // Runs only after the erase, as still_driven needs. With W held for 30 frames from frame 10
    // and again from frame 20, the first hold ends at 40 without a release, and the second
    // releases W at 50.
    for (std::size_t index : ended_) {
        if (!still_driven(events_[index])) release(events_[index], input);
    }

    due_indices_.clear();
    // The cursors never go back, so an event fires once, and a call that skips frames picks up
    // everything passed in between.
    while (next_by_frame_ < by_frame_.size() && events_[by_frame_[next_by_frame_]].frame <= frame) {
        due_indices_.push_back(by_frame_[next_by_frame_++]);
    }
    while (next_by_time_ < by_time_.size() && events_[by_time_[next_by_time_]].time <= real_time) {
        due_indices_.push_back(by_time_[next_by_time_++]);
    }
    while (next_by_game_time_ < by_game_time_.size() && events_[by_game_time_[next_by_game_time_]].time <= game_time) {
        due_indices_.push_back(by_game_time_[next_by_game_time_++]);
    }
    // Indices follow the file, so sorting them merges the three lists into file order. It also
    // reorders late events: if frames 12 and 11 are listed in that order and both come due in one
    // call, the one for frame 12 goes first.
    std::sort(due_indices_.begin(), due_indices_.end());

    for (std::size_t index : due_indices_) {
        const TimelineEvent& e = events_[index];
        if (!e.is_input()) {
            due_.push_back(&e);
            continue;
        }
        // Stores the current frame and time, so an event that fires late still gets its full
        // length.
        active_.push_back({index, frame, real_time});
        // The loop below sets the value in this same call, so nothing is sent here.
        if (e.kind == TimelineEventKind::Axis) continue;
        if (e.key) {
            input.set_key(*e.key, true);
        } else {
            input.set_button(e.target, true);
        }
    }

    // Mouse axis sources last one frame, so every active axis event sets its value each frame.
    for (const Active& a : active_) {
        const TimelineEvent& e = events_[a.event];
        if (e.kind == TimelineEventKind::Axis) input.set_axis_source(e.target, e.number);
    }
    return due_;
}

bool Timeline::finished() const {
    // A timeline whose last event is a press is not finished in the frame that starts it, but
    // after the next advance has released it. One without events is finished from the start.
    return next_by_frame_ == by_frame_.size() && next_by_time_ == by_time_.size() &&
           next_by_game_time_ == by_game_time_.size() && active_.empty();
}

}  // namespace nw
