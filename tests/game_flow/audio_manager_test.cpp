// The clip list: played one clip after another through the source once the object is active,
// a clip that cannot play passed over in the same frame, an empty list, and starting over when
// the object is activated again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_flow/audio_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "shell_rig.h"

namespace nw::game::test {
namespace {

std::unique_ptr<nw::AudioClip> silence(double seconds) {
    const int rate = 8000;
    return nw::AudioClip::from_samples(std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f), rate, 1);
}

// Two clips of silence, 0.5 s and 0.25 s long.
struct Clips {
    std::unique_ptr<nw::AudioClip> first = silence(0.5);
    std::unique_ptr<nw::AudioClip> second = silence(0.25);
};

struct PlaylistRig : ShellRig {
    nw::SceneObject* speaker = object("speaker");
    nw::AudioSource* source = speaker->add_component<nw::AudioSource>();
    AudioManager* manager = nullptr;
    std::vector<const nw::AudioClip*> heard;  // each clip in the frames it played, once per start

    explicit PlaylistRig(std::vector<nw::AudioClip*> clips) {
        source->play_on_awake = false;
        speaker->set_active(false);
        manager = speaker->add_component<AudioManager>();
        manager->adSource = nw::Ref<nw::AudioSource>(source);
        for (nw::AudioClip* c : clips) manager->adClips.emplace_back(c);
    }
    void listen(int frame_count) {
        for (int i = 0; i < frame_count; ++i) {
            frames(1);
            const nw::AudioClip* now = source->is_playing() ? source->clip.get() : nullptr;
            if (now && (heard.empty() || heard.back() != now)) heard.push_back(now);
        }
    }
};

TEST(AudioManager, PlaysTheClipsInListOrderOnceTheObjectIsActive) {
    Clips clips;
    PlaylistRig rig({nullptr, clips.first.get(), clips.second.get()});
    rig.listen(30);
    EXPECT_TRUE(rig.heard.empty()) << "nothing plays while the object is inactive";

    rig.speaker->set_active(true);
    EXPECT_FALSE(rig.source->is_playing()) << "the list starts a frame later";
    rig.listen(60);
    EXPECT_EQ(rig.heard, (std::vector<const nw::AudioClip*>{clips.first.get(), clips.second.get()}))
        << "the clip that is not set is passed over";
    EXPECT_FALSE(rig.source->is_playing()) << "the list ends after the last clip";
}

TEST(AudioManager, ActivatingAgainStartsOverFromTheFirstClip) {
    Clips clips;
    PlaylistRig rig({clips.first.get(), clips.second.get()});
    rig.speaker->set_active(true);
    rig.listen(10);
    ASSERT_EQ(rig.heard, (std::vector<const nw::AudioClip*>{clips.first.get()}));
    rig.speaker->set_active(false);
    rig.speaker->set_active(true);
    rig.heard.clear();
    rig.listen(60);
    EXPECT_EQ(rig.heard, (std::vector<const nw::AudioClip*>{clips.first.get(), clips.second.get()}))
        << "the list starts over with the first clip";
}

TEST(AudioManager, AnEmptyListPlaysNothing) {
    PlaylistRig rig({});
    rig.speaker->set_active(true);
    rig.listen(10);
    EXPECT_TRUE(rig.heard.empty());
}

}  // namespace
}  // namespace nw::game::test
