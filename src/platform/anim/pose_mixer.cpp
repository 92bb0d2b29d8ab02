/*
 * Sums the weighted samples of every layer into one channel per target and property, then writes
 * each channel to its object once. The two passes of apply share channels_, so no layer's partial
 * result reaches an object. Weight short of 1 is filled from base_, which capture_base has to
 * record before a fade's first apply, or else from the object's present value.
 */
#include "platform/anim/pose_mixer.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace nw {

namespace {

Quat scaled(Quat q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quat added(Quat a, Quat b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
// Adds q to a running sum on the same hemisphere, so q and -q pull the same way.
Quat accumulate(Quat sum, Quat q, float weight) {
    // With a zero sum the dot is 0, so the first sample keeps its sign and sets the hemisphere.
    // With a sum of (0, 0, 0, 0.5), adding (0, 0, 0, -1) at weight 0.5 gives w = 1 instead of
    // cancelling to 0.
    if (dot(sum, q) < 0) q = scaled(q, -1);
    return added(sum, scaled(q, weight));
}

}  // namespace

SceneObject* PoseMixer::resolve(SceneObject& root, const AnimationClip& clip, const std::string& path) {
    if (path.empty()) return &root;
    if (SceneObject* found = root.find_child(path)) return found;
    // Clip name and path form one key, so the same missing path in another clip is still reported.
    // Only the report is remembered: the lookup runs on each call, so a child added later is
    // found.
    if (reported_.insert(clip.name() + '\n' + path).second)
        log::errorf("{} on '{}': clip '{}' animates '{}', which is not a child path of the object",
                    owner_->type_info().name, root.name(), clip.name(), path);
    return nullptr;
}

PoseMixer::Channel& PoseMixer::channel(SceneObject* target, TrackProperty property) {
    for (Channel& c : channels_)
        if (c.target == target && c.property == property) return c;
    // The reference holds only until the next new channel, since growing the vector can move its
    // elements.
    Channel& c = channels_.emplace_back();
    c.target = target;
    c.property = property;
    return c;
}

const PoseMixer::BaseValue* PoseMixer::base_of(const SceneObject* target, TrackProperty property) const {
    for (const BaseValue& b : base_)
        if (b.property == property && b.target.get() == target) return &b;
    return nullptr;
}

void PoseMixer::capture_base(SceneObject& root, const AnimationClip& clip) {
    base_.clear();
    for (const ClipCurve& curve : clip.curves()) {
        SceneObject* target = resolve(root, clip, curve.path);
        if (!target || base_of(target, curve.property)) continue;
        BaseValue b;
        b.target = Ref<SceneObject>(target);
        b.property = curve.property;
        b.position = target->transform().local_position();
        b.rotation = target->transform().local_rotation();
        b.flag = target->active_self();
        base_.push_back(b);
    }
}

void PoseMixer::apply(SceneObject& root, std::span<const Layer> layers) {
    channels_.clear();
    for (const Layer& layer : layers) {
        // The negated test skips a NaN weight as well.
        if (!layer.clip || !(layer.weight > 0)) continue;
        for (const ClipCurve& curve : layer.clip->curves()) {
            SceneObject* target = resolve(root, *layer.clip, curve.path);
            if (!target) continue;
            Channel& c = channel(target, curve.property);
            c.weight += layer.weight;
            switch (curve.property) {
                case TrackProperty::Position: c.position += curve.position_at(layer.time) * layer.weight; break;
                case TrackProperty::Euler:
                    c.rotation = accumulate(c.rotation, curve.rotation_at(layer.time), layer.weight);
                    break;
                case TrackProperty::Active:
                    // At equal weights the earlier layer keeps the flag; the initial flag_weight
                    // of -1 lets the first layer in.
                    if (layer.weight > c.flag_weight) {
                        c.flag = curve.active_at(layer.time);
                        c.flag_weight = layer.weight;
                    }
                    break;
            }
        }
    }
    for (const Channel& c : channels_) {
        Transform& t = c.target->transform();
        const BaseValue* base = base_of(c.target, c.property);
        // Weights 0.25 and 0.5 leave 0.25 for the base. Weights 1 and 1 leave nothing, and the
        // position sum is divided by 2 instead.
        const float rest = c.weight < 1 ? 1 - c.weight : 0;
        switch (c.property) {
            case TrackProperty::Position: {
                const Vec3 held = base ? base->position : t.local_position();
                t.set_local_position(rest > 0 ? c.position + held * rest : c.position / c.weight);
                break;
            }
            case TrackProperty::Euler: {
                const Quat held = base ? base->rotation : t.local_rotation();
                t.set_local_rotation((rest > 0 ? accumulate(c.rotation, held, rest) : c.rotation).normalized());
                break;
            }
            case TrackProperty::Active: {
                const bool held = base ? base->flag : c.target->active_self();
                // A tie goes to the clips: 0.5 against a rest of 0.5 takes the sampled flag, 0.3
                // against 0.7 the held one.
                const bool on = c.flag_weight >= rest ? c.flag : held;
                if (on != c.target->active_self()) c.target->set_active(on);
                break;
            }
        }
    }
}

}  // namespace nw
