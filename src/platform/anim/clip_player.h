#pragma once
// ClipPlayer: plays animation clips by name on its object and the object's children. It knows
// the clips of its "clips" list and its default clip "clip"; each has a ClipState (playback
// time, speed, weight, enabled). Playback runs in scaled time at frame step 6: a 2 s clip at a
// time scale of 0.5 takes 4 s of real time.
//
// A clip started in a frame shows its starting time in that frame and advances from the next
// one, so its playback time is the scaled time since the call; a playback time set by hand is
// shown as set in the next frame (time = length shows the last frame) and advances from there. A Once clip that runs past its
// end shows its last frame, stops and rewinds (the pose stays); Loop wraps; ClampForever holds
// its last frame and keeps playing. A cross-fade blends from the current pose to the target
// clip and ends with the target alone at full weight, the others stopped.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/pose_mixer.h"

namespace nw {

class ClipState {
public:
    float time = 0;    // seconds into the clip; may be set, also before playing
    float speed = 1;   // multiplies the scaled frame time
    float weight = 0;  // share of the pose while several clips play
    bool enabled = false;  // playing
    ClipWrap wrap = ClipWrap::Once;

    const std::string& name() const { return clip_->name(); }
    float length() const { return clip_->length; }
    const AnimationClip& clip() const { return *clip_; }

private:
    friend class ClipPlayer;
    explicit ClipState(const AnimationClip& clip) : wrap(clip.wrap), clip_(&clip) {}
    void stop();

    const AnimationClip* clip_;
    long long started_frame_ = -1;  // no advance in the frame it starts
    float sampled_time_ = 0;        // the time last shown; a different time was set by hand
    bool fading_ = false;
    float fade_target_ = 1;
    float fade_rate_ = 0;  // weight per second
};

class ClipPlayer : public AnimatedComponent {
    NW_COMPONENT(ClipPlayer)

    static constexpr float default_cross_fade = 0.3f;

    std::vector<AssetRef<AnimationClip>> clips;
    AssetRef<AnimationClip> clip;  // the default clip
    bool play_automatically = true;

    // Run-time state for snapshots: the clip with the most weight, and its playback time.
    std::string playing;
    float playing_time = 0;

    // Plays the default clip, or the clip of that name, alone (the others stop). A clip that is
    // already playing goes on from where it is. False, after an error line, for an unknown name.
    bool Play();
    bool Play(const std::string& name);
    void CrossFade(const std::string& name) { cross_fade(name, default_cross_fade); }
    bool cross_fade(std::string_view name, float seconds);
    // Stops every clip and rewinds it; the pose stays.
    void Stop();

    bool is_playing() const;
    bool is_playing(std::string_view name) const;
    // Quiet: whether the player knows a clip of that name.
    bool has_clip(std::string_view name) const;
    // The state of a known clip, or nullptr after an error line.
    ClipState* state(std::string_view name);

    void on_start() override;
    void animate(float dt) override;

private:
    const AnimationClip* clip_named(std::string_view name) const;
    ClipState* find_state(std::string_view name) const;
    ClipState* state_or_report(std::string_view name) const;
    void report_once(const std::string& key, const std::string& message) const;
    long long frame() const;
    void update_playing();

    mutable std::vector<std::unique_ptr<ClipState>> states_;  // made on first use of a name
    mutable std::set<std::string> reported_;
    std::vector<PoseMixer::Layer> layers_;
    std::vector<ClipState*> ended_;
    PoseMixer mixer_{this};
};

}  // namespace nw
