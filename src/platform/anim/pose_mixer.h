#pragma once
// PoseMixer: writes a weighted mix of clip samples onto the objects a player animates (its
// own object and children found by path). Where the weights of a property add up to less
// than 1, the rest comes from the base pose: the pose captured when a fade began, or else the
// value the property holds now. Rotations mix by normalised weighted sums; an active flag
// takes the value with the most weight.

#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/ref.h"

namespace nw {

class Component;
class SceneObject;

class PoseMixer {
public:
    struct Layer {
        const AnimationClip* clip = nullptr;
        float time = 0;  // already wrapped into the clip
        float weight = 0;
    };

    // `owner` names the player in error lines.
    explicit PoseMixer(const Component* owner) : owner_(owner) {}

    // Remembers the current values of everything `clip` animates under `root`: a fade that
    // starts now blends from them. Replaces what was captured before.
    void capture_base(SceneObject& root, const AnimationClip& clip);
    void clear_base() { base_.clear(); }

    void apply(SceneObject& root, std::span<const Layer> layers);

private:
    struct Channel {
        SceneObject* target = nullptr;
        TrackProperty property = TrackProperty::Position;
        float weight = 0;
        Vec3 position;
        Quat rotation{0, 0, 0, 0};
        bool flag = false;
        float flag_weight = -1;
    };
    struct BaseValue {
        Ref<SceneObject> target;
        TrackProperty property = TrackProperty::Position;
        Vec3 position;
        Quat rotation;
        bool flag = false;
    };

    SceneObject* resolve(SceneObject& root, const AnimationClip& clip, const std::string& path);
    Channel& channel(SceneObject* target, TrackProperty property);
    const BaseValue* base_of(const SceneObject* target, TrackProperty property) const;

    const Component* owner_;
    std::vector<Channel> channels_;  // reused every frame
    std::vector<BaseValue> base_;
    std::set<std::string> reported_;  // missing paths, reported once each
};

}  // namespace nw
