/*
 * Plays named clips on one object, alone or blended by weight. Each name gets a ClipState on first
 * use; Play(), cross_fade() and Stop() change these states and the mixer's base, and animate()
 * then advances the enabled ones, makes a layer of each and writes the pose. Weights and fades are
 * kept per clip, while the pose a fade starts from is shared in the mixer and dropped once no clip
 * is fading. update_playing() runs after each of these steps to refresh the snapshot fields.
 */
#include "platform/anim/clip_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/time/frame_clock.h"

namespace nw {

void ClipState::stop() {
    enabled = false;
    // time and sampled_time_ go back to 0 together; a difference between them would pass for a
    // time set by hand at the next playback. speed and wrap are kept.
    time = 0;
    weight = 0;
    sampled_time_ = 0;
    fading_ = false;
}

void ClipPlayer::describe(Describe<ClipPlayer>& d) {
    d.field("clips", &ClipPlayer::clips);
    d.field("clip", &ClipPlayer::clip);
    d.field("play_automatically", &ClipPlayer::play_automatically);
    d.state("playing", &ClipPlayer::playing);
    d.state("playing_time", &ClipPlayer::playing_time);
    // Play is overloaded, so the cast selects which of the two is registered.
    d.op("Play", static_cast<bool (ClipPlayer::*)()>(&ClipPlayer::Play));
    d.op("Play", static_cast<bool (ClipPlayer::*)(const std::string&)>(&ClipPlayer::Play));
    d.op("CrossFade", &ClipPlayer::CrossFade);
    d.op("Stop", &ClipPlayer::Stop);
}

// [SECTION] clips by name

const AnimationClip* ClipPlayer::clip_named(std::string_view name) const {
    if (clip && clip.get()->name() == name) return clip.get();
    for (const AssetRef<AnimationClip>& c : clips)
        if (c && c.get()->name() == name) return c.get();
    return nullptr;
}

ClipState* ClipPlayer::find_state(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    // The default clip may change at run time; a state is made when a name is first used.
    const AnimationClip* found = clip_named(name);
    if (!found) return nullptr;
    // Each state is allocated on its own, so pointers handed out by state() stay valid when the
    // vector grows.
    states_.push_back(std::unique_ptr<ClipState>(new ClipState(*found)));
    return states_.back().get();
}

void ClipPlayer::report_once(const std::string& key, const std::string& message) const {
    if (reported_.insert(key).second) log::error(message);
}

ClipState* ClipPlayer::state_or_report(std::string_view name) const {
    ClipState* s = find_state(name);
    if (!s)
        report_once(std::string(name),
                    fmt::format("ClipPlayer on '{}': no clip '{}' (not the default clip nor in its clips)",
                                object().name(), name));
    return s;
}

bool ClipPlayer::has_clip(std::string_view name) const { return clip_named(name) != nullptr; }

ClipState* ClipPlayer::state(std::string_view name) { return state_or_report(name); }

long long ClipPlayer::frame() const { return engine().clock().frame_count(); }

// [SECTION] playing

bool ClipPlayer::Play() {
    if (!clip) {
        report_once("\n", fmt::format("ClipPlayer on '{}' has no default clip to play", object().name()));
        return false;
    }
    return Play(clip.get()->name());
}

bool ClipPlayer::Play(const std::string& name) {
    ClipState* s = state_or_report(name);
    if (!s) return false;
    // Only the other clips are stopped. If this one is already playing, it keeps its time and its
    // start frame and merely jumps to full weight.
    for (const auto& other : states_)
        if (other.get() != s) other->stop();
    if (!s->enabled) {
        s->enabled = true;
        s->started_frame_ = frame();
    }
    s->weight = 1;
    s->fading_ = false;
    mixer_.clear_base();
    update_playing();
    return true;
}

bool ClipPlayer::cross_fade(std::string_view name, float seconds) {
    // Written as a negation so that NaN is caught along with zero and negative lengths. These and
    // infinite lengths switch at once, which also avoids dividing by them below.
    if (!(seconds > 0) || !std::isfinite(seconds)) return Play(std::string(name));
    ClipState* s = state_or_report(name);
    if (!s) return false;
    mixer_.capture_base(object(), s->clip());
    if (!s->enabled) {
        s->enabled = true;
        s->weight = 0;
        s->started_frame_ = frame();
    }
    s->fading_ = true;
    s->fade_target_ = 1;
    // For 0.5 s the target clip gains 2 per second, so it goes from 0 to 1 in the full time; one
    // already at 0.5 arrives after 0.25 s.
    s->fade_rate_ = 1 / seconds;
    for (const auto& other : states_) {
        if (other.get() == s || !other->enabled) continue;
        other->fading_ = true;
        other->fade_target_ = 0;
        // Every clip reaches its target weight when the fade ends.
        other->fade_rate_ = std::max(other->weight, 1e-6f) / seconds;
    }
    update_playing();
    return true;
}

void ClipPlayer::Stop() {
    for (const auto& s : states_) s->stop();
    mixer_.clear_base();
    update_playing();
}

bool ClipPlayer::is_playing() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool ClipPlayer::is_playing(std::string_view name) const {
    const ClipState* s = state_or_report(name);
    return s && s->enabled;
}

void ClipPlayer::on_start() {
    // Checking clip here keeps a player without a default clip from logging the error that Play()
    // would report.
    if (play_automatically && clip) Play();
}

// [SECTION] sampling

void ClipPlayer::animate(float dt) {
    const long long now = frame();
    layers_.clear();
    ended_.clear();
    bool fading = false;
    for (const auto& owned : states_) {
        ClipState* s = owned.get();
        if (!s->enabled) continue;
        // If 0.5 was last shown and time is still 0.5, it advances by dt * speed; if it was
        // changed to 1.2, this frame shows 1.2 and the next one advances from there.
        if (s->started_frame_ != now) {
            // A time set by hand since the last frame is shown as set.
            if (s->time == s->sampled_time_) s->time += dt * s->speed;
            if (s->fading_) {
                s->weight = move_towards(s->weight, s->fade_target_, s->fade_rate_ * dt);
                if (s->weight == s->fade_target_) s->fading_ = false;
                // A clip that has faded out is stopped before it gets a layer, so it adds nothing
                // to this pose.
                if (!s->fading_ && s->fade_target_ <= 0) {
                    s->stop();
                    continue;
                }
            }
        }
        fading = fading || s->fading_;
        const float length = s->length();
        // The comparisons are strict: a time exactly at the length still plays, and a 1 s clip
        // ends on the frame that takes it to, say, 1.01.
        if (s->wrap == ClipWrap::Once && (s->time > length || s->time < 0)) ended_.push_back(s);
        layers_.push_back({&s->clip(), wrapped_time(s->time, length, s->wrap), s->weight});
        s->sampled_time_ = s->time;
    }
    mixer_.apply(object(), layers_);
    // Stopping waits until the last frame is written. stop() zeroes time and weight, so calling it
    // before the layer is built would sample the clip's start at no weight.
    for (ClipState* s : ended_) s->stop();
    if (!fading) mixer_.clear_base();
    update_playing();
}

void ClipPlayer::update_playing() {
    // The greater-than test is strict, so among equal weights the state created first is the one
    // reported.
    const ClipState* top = nullptr;
    for (const auto& s : states_)
        if (s->enabled && (!top || s->weight > top->weight)) top = s.get();
    playing = top ? top->name() : std::string();
    playing_time = top ? top->time : 0.0f;
}

}  // namespace nw
