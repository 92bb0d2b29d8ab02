#pragma once
// AnimationClip: keyframed curves over a length of time, loaded from
// content/assets/clips/<name>.json or made in code. Each track animates one property of the
// object playing the clip ("path": "") or of a child found by a path of names ("leaf/hinge"):
// its local position (linear), its local rotation given as Euler keys (spherical, between the
// keys' quaternions) or its active flag (a step: each key holds until the next).
//
//   { "length": 1.5, "wrap": "Once",
//     "tracks": [ { "path": "leaf", "property": "euler", "keys": [[0, 0, 0, 0], [1.5, 0, 90, 0]] },
//                 { "path": "lamp", "property": "active", "keys": [[0, false], [0.5, true]] } ] }

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/describe.h"
#include "platform/core/math.h"

namespace nw {

// What playback does at the end: stop there (Once), start again (Loop), or keep playing on the
// last frame (ClampForever).
enum class ClipWrap { Once, Loop, ClampForever };
enum class TrackProperty { Position, Euler, Active };

NW_ENUM_NAMES_IN_NW(ClipWrap, "Once", "Loop", "ClampForever");
NW_ENUM_NAMES_IN_NW(TrackProperty, "position", "euler", "active");

// One key as written: [t, x, y, z] or [t, true]. The codec keeps what it read; the clip checks
// that it fits the track's property when it finishes loading.
struct ClipKey {
    float time = 0;
    Vec3 value;          // position, or Euler degrees
    bool on = false;     // active
    int numbers = 0;     // numbers after the time
    int flags = 0;       // true/false values after the time
    bool readable = true;
};

template <>
struct FieldCodec<ClipKey> : ValueCodecBase<ClipKey> {
    static std::string type_name() { return "ClipKey"; }
    static json save(const ClipKey& k);
    static void load(ClipKey& f, const json& v, LoadContext& ctx, const std::string& path);
};

struct ClipTrack {
    NW_RECORD(ClipTrack)
    std::string path;
    TrackProperty property = TrackProperty::Position;
    std::vector<ClipKey> keys;

    // Tracks for clips made in code.
    static ClipTrack position(std::string path, std::vector<std::pair<float, Vec3>> keys);
    static ClipTrack euler(std::string path, std::vector<std::pair<float, Vec3>> keys);
    static ClipTrack active(std::string path, std::vector<std::pair<float, bool>> keys);
};

// A track ready to sample: key times and the values of its property.
struct ClipCurve {
    std::string path;
    TrackProperty property = TrackProperty::Position;
    std::vector<float> times;
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<bool> flags;

    Vec3 position_at(float t) const;
    Quat rotation_at(float t) const;
    bool active_at(float t) const;
};

class AnimationClip : public Asset {
    NW_ASSET(AnimationClip, "clips")

    float length = 1;
    ClipWrap wrap = ClipWrap::Once;
    std::vector<ClipTrack> tracks;

    // A clip made in code; its problems are error lines like those of a file. Add it to the
    // engine's asset library to give it a name that players find.
    static std::unique_ptr<AnimationClip> make(float length, ClipWrap wrap, std::vector<ClipTrack> tracks);

    // Checks the tracks and builds the curves; a bad key or track is reported and left out.
    bool finish_load(const std::function<void(std::string_view path, std::string_view message)>& report) override;

    const std::vector<ClipCurve>& curves() const { return curves_; }

private:
    std::vector<ClipCurve> curves_;
};

// Where in the clip a playback time falls for a wrap mode. A Loop clip shows its last frame at
// exactly its length and wraps past it.
float wrapped_time(float time, float length, ClipWrap wrap);

}  // namespace nw
