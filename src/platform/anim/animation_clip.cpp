/*
 * Turns keys read from JSON or built in code into curves that can be sampled at a time. The codec
 * only records which shape a key had; finish_load later compares that shape with the track's
 * property, which the codec cannot see. Keys that pass are copied into parallel arrays of times
 * and values, and sampling relies on those being in time order and of equal length. The samplers
 * take their time as given, so wrapping it with wrapped_time is a separate step that comes first.
 */
#include "platform/anim/animation_clip.h"
#include "platform/core/json_read.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace nw {

// [SECTION] keys as written

json FieldCodec<ClipKey>::save(const ClipKey& k) {
    if (k.flags > 0) return json::array({k.time, k.on});
    return json::array({k.time, k.value.x, k.value.y, k.value.z});
}

void FieldCodec<ClipKey>::load(ClipKey& f, const json& v, LoadContext& ctx, const std::string& path) {
    // The counters below add up, so a key object that is being reused must start again from zero.
    f = ClipKey{};
    if (!v.is_array() || v.size() < 2 || !v[0].is_number()) {
        f.readable = false;
        ctx.error(path, fmt::format("expected a key [t, x, y, z] or [t, true/false], got {}", brief_json(v)));
        return;
    }
    f.time = v[0].get<float>();
    float numbers[3] = {0, 0, 0};
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i].is_number()) {
            // Keeps the first three numbers but counts them all: [0, 1, 2, 3, 4] ends with numbers
            // at 4, which finish_load refuses.
            if (f.numbers < 3) numbers[f.numbers] = v[i].get<float>();
            ++f.numbers;
        } else if (v[i].is_boolean()) {
            if (f.flags == 0) f.on = v[i].get<bool>();
            ++f.flags;
        } else {
            f.readable = false;
            ctx.error(path, fmt::format("expected a key [t, x, y, z] or [t, true/false], got {}", brief_json(v)));
            return;
        }
    }
    f.value = {numbers[0], numbers[1], numbers[2]};
}

// [SECTION] tracks

void ClipTrack::describe(Describe<ClipTrack>& d) {
    d.field("path", &ClipTrack::path);
    d.field("property", &ClipTrack::property);
    d.field("keys", &ClipTrack::keys);
}

namespace {

ClipTrack vector_track(std::string path, TrackProperty property, const std::vector<std::pair<float, Vec3>>& keys) {
    ClipTrack t;
    t.path = std::move(path);
    t.property = property;
    // The counts are set to what the codec would have read from [t, x, y, z], so that finish_load
    // accepts these keys.
    for (const auto& [time, value] : keys) t.keys.push_back({time, value, false, 3, 0, true});
    return t;
}

}  // namespace

ClipTrack ClipTrack::position(std::string path, std::vector<std::pair<float, Vec3>> keys) {
    return vector_track(std::move(path), TrackProperty::Position, keys);
}

ClipTrack ClipTrack::euler(std::string path, std::vector<std::pair<float, Vec3>> keys) {
    return vector_track(std::move(path), TrackProperty::Euler, keys);
}

ClipTrack ClipTrack::active(std::string path, std::vector<std::pair<float, bool>> keys) {
    ClipTrack t;
    t.path = std::move(path);
    t.property = TrackProperty::Active;
    // One flag and no numbers is the shape finish_load demands of an active key.
    for (const auto& [time, on] : keys) t.keys.push_back({time, {}, on, 0, 1, true});
    return t;
}

// [SECTION] sampling

namespace {

// The key pair around t: [a, b] with the blend factor between them; a == b outside the keys.
struct Span {
    size_t a = 0, b = 0;
    float f = 0;
};

// Finds the first key later than t and pairs it with the one before. With times 0, 1 and 3, t = 2
// gives keys 1 and 2 with f = 0.5. When several keys share a time, the last of them applies from
// that moment on. The times must be sorted and not empty, so callers check for emptiness first.
Span span_at(const std::vector<float>& times, float t) {
    const size_t n = times.size();
    const size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    if (i == 0) return {0, 0, 0};
    if (i >= n) return {n - 1, n - 1, 0};
    const float width = times[i] - times[i - 1];
    return {i - 1, i, width > 0 ? (t - times[i - 1]) / width : 1.0f};
}

}  // namespace

Vec3 ClipCurve::position_at(float t) const {
    // finish_load fills only the array that matches the property, so a curve of another kind gives
    // the zero vector here.
    if (positions.empty()) return {};
    const Span s = span_at(times, t);
    return lerp(positions[s.a], positions[s.b], s.f);
}

Quat ClipCurve::rotation_at(float t) const {
    if (rotations.empty()) return Quat::identity();
    const Span s = span_at(times, t);
    return slerp(rotations[s.a], rotations[s.b], s.f);
}

bool ClipCurve::active_at(float t) const {
    if (flags.empty()) return false;
    // Uses only the earlier key of the pair, so no blending occurs: with false at 0 and true at
    // 0.5, t = 0.49 is false and t = 0.5 is true. Before the first key, that key's flag already
    // holds.
    return flags[span_at(times, t).a];
}

float wrapped_time(float time, float length, ClipWrap wrap) {
    // Written as a negated test so that a NaN length is caught along with zero and negative ones.
    if (!(length > 0) || !std::isfinite(time)) return 0;
    // The end itself is not wrapped: with length 2, a Loop time of 2 stays 2 while 2.5 becomes
    // 0.5. The other modes clamp 2.5 to 2.
    if (wrap == ClipWrap::Loop && (time < 0 || time > length)) return repeat(time, length);
    return clamp(time, 0.0f, length);
}

// [SECTION] the clip

void AnimationClip::describe(Describe<AnimationClip>& d) {
    d.field("length", &AnimationClip::length);
    d.field("wrap", &AnimationClip::wrap);
    d.field("tracks", &AnimationClip::tracks);
}

std::unique_ptr<AnimationClip> AnimationClip::make(float length, ClipWrap wrap, std::vector<ClipTrack> tracks) {
    auto clip = std::make_unique<AnimationClip>();
    clip->length = length;
    clip->wrap = wrap;
    clip->tracks = std::move(tracks);
    // Builds the curves, which stay empty until this runs; a later change to the tracks needs
    // another finish_load to reach them.
    clip->finish_load([](std::string_view path, std::string_view message) {
        log::errorf("AnimationClip made in code: {}: {}", path, message);
    });
    return clip;
}

namespace {

// Accepts an empty path, and otherwise needs a name in each piece between slashes: "leaf/hinge"
// passes, while "/leaf", "leaf/" and "a//b" fail.
bool path_is_plain(std::string_view path) {
    if (path.empty()) return true;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        if (path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start).empty())
            return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

bool AnimationClip::finish_load(const std::function<void(std::string_view, std::string_view)>& report) {
    // Starts from nothing, so a repeated call does not add the same curves twice.
    curves_.clear();
    if (!(length > 0) || !std::isfinite(length)) {
        report("/length", fmt::format("must be a positive number of seconds, got {}; using 1", length));
        // Must be settled before the loop, because key times are checked against it: after this
        // fallback a key at 1.5 is refused.
        length = 1;
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        const ClipTrack& track = tracks[i];
        const std::string at = fmt::format("/tracks/{}", i);
        if (!path_is_plain(track.path)) {
            report(at + "/path", fmt::format("'{}' is not a path of child names like \"leaf/hinge\"", track.path));
            continue;
        }
        if (track.keys.empty()) {
            report(at + "/keys", "a track needs at least one key");
            continue;
        }
        ClipCurve curve;
        curve.path = track.path;
        curve.property = track.property;
        const bool is_flag = track.property == TrackProperty::Active;
        for (size_t j = 0; j < track.keys.size(); ++j) {
            const ClipKey& key = track.keys[j];
            const std::string key_at = fmt::format("{}/keys/{}", at, j);
            if (!key.readable) continue;  // the codec has reported it
            if (is_flag && (key.flags != 1 || key.numbers != 0)) {
                report(key_at, "active keys are [t, true] or [t, false]");
                continue;
            }
            if (!is_flag && (key.numbers != 3 || key.flags != 0)) {
                report(key_at, fmt::format("{} keys are [t, x, y, z]", enum_name(track.property)));
                continue;
            }
            if (!std::isfinite(key.time) || key.time < 0 || key.time > length) {
                report(key_at, fmt::format("time {} is outside the clip (0 to {})", key.time, length));
                continue;
            }
            // Equal times pass, which lets two keys make a sudden jump. The comparison is with the
            // last accepted key, so times 0, 2, 1, 3 lose only the 1.
            if (!curve.times.empty() && key.time < curve.times.back()) {
                report(key_at, fmt::format("time {} comes before the previous key's {}", key.time, curve.times.back()));
                continue;
            }
            // Pushed only after all checks, together with one value from the switch, which keeps
            // both arrays in step by index.
            curve.times.push_back(key.time);
            switch (track.property) {
                case TrackProperty::Position: curve.positions.push_back(key.value); break;
                case TrackProperty::Euler: curve.rotations.push_back(Quat::from_euler(key.value)); break;
                case TrackProperty::Active: curve.flags.push_back(key.on); break;
            }
        }
        // A track whose keys were all refused adds no curve, so an index into curves_ need not
        // match one into tracks.
        if (!curve.times.empty()) curves_.push_back(std::move(curve));
    }
    // Problems are reported but do not fail the load; the clip keeps whatever curves passed,
    // possibly none.
    return true;
}

}  // namespace nw
