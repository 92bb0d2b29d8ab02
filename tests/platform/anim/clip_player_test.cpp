// The clip player: playback in scaled time, cross-fades, playback time set by hand, the three
// wrap modes at the end of a clip, clips animating children, and unknown clip names.

#include <gtest/gtest.h>

#include "anim_rig.h"
#include "platform/core/log.h"
#include "platform/scenes/scene_loader.h"

namespace nw::test {
namespace {

// Plays clips whose sampled position gives away their time, then checks both the player's state
// and the object's transform. A test builds an AnimRig, puts a player on an object with its clips,
// starts one, and steps the engine by fixed frame times, so expected values follow from counting
// frames. Ramps have x equal to the clip time in seconds, and held clips have a constant x.
TEST(ClipPlayerTiming, RunsInScaledTime) {
    // A 2 s clip takes 2 / scale seconds of real time; halfway there it is at its middle.
    struct Case {
        float time_scale;
        double real_seconds;
    };
    // The real time is 2 divided by the scale, so at a scale of 0.5 half of it is 2 s, which is 1
    // s of clip time.
    for (const Case& c : {Case{1.0f, 2.0}, Case{0.5f, 4.0}, Case{2.0f, 1.0}}) {
        SCOPED_TRACE(c.time_scale);
        AnimRig rig;
        rig.engine.clock().set_time_scale(c.time_scale);
        SceneObject* door = rig.scene.create_object("door");
        ClipPlayer* player = rig.player_on(door, {rig.ramp("open", 2, ClipWrap::Once)});
        ASSERT_TRUE(player->Play("open"));

        rig.engine.run_seconds(c.real_seconds / 2);
        EXPECT_NEAR(rig.x_of(door), 1.0f, 1e-3f);
        EXPECT_NEAR(player->state("open")->time, 1.0f, 1e-3f);
        // Stops 0.1 s of real time before the end. At a scale of 2 that is a clip time of 1.8.
        rig.engine.run_seconds(c.real_seconds / 2 - 0.1);
        EXPECT_TRUE(player->is_playing("open")) << "still playing shortly before the end";
        // Carries playback past the end by 0.1 s of real time, so rounding in the frame steps
        // cannot leave it just short.
        rig.engine.run_seconds(0.2);
        EXPECT_FALSE(player->is_playing());
        EXPECT_FLOAT_EQ(rig.x_of(door), 2.0f) << "holds the last frame";
    }
}

// Plays a clip from its first on_frame, as game components do.
struct PlaysOnFrame : Component {
    NW_COMPONENT(PlaysOnFrame)
    void on_frame() override {
        // The flag limits this to one Play() call, so later frames show undisturbed playback.
        if (!done) object().get_component<ClipPlayer>()->Play("open");
        done = true;
    }
    bool done = false;
};
void PlaysOnFrame::describe(Describe<PlaysOnFrame>&) {}

TEST(ClipPlayerTiming, AClipStartedInAFrameAdvancesFromTheNext) {
    AnimRig rig;
    SceneObject* door = rig.scene.create_object("door");
    ClipPlayer* player = rig.player_on(door, {rig.ramp("open", 2, ClipWrap::Once)});
    // Playback begins inside the frame here, not between frames as in the other tests. That is the
    // case where the clip must still be at 0 when the frame ends.
    door->add_component<PlaysOnFrame>();
    rig.engine.run_frame(0.1);
    EXPECT_TRUE(player->is_playing()) << "a clip just started counts as playing";
    EXPECT_FLOAT_EQ(player->state("open")->time, 0.0f);
    // The clip moves on by one full frame from here.
    rig.engine.run_frame(0.1);
    EXPECT_FLOAT_EQ(player->state("open")->time, 0.1f);
    EXPECT_FLOAT_EQ(rig.x_of(door), 0.1f);
}

TEST(ClipPlayerCrossFade, BlendsFromTheCurrentPoseAndEndsOnTheTargetAlone) {
    // From a clip holding x = 1, and from a pose no clip animates (x = 5), to a clip at x = 3.
    struct Case {
        const char* from;  // clip playing before, or nullptr
        float start_x;
    };
    for (const Case& c : {Case{"one", 1.0f}, Case{nullptr, 5.0f}}) {
        SCOPED_TRACE(c.start_x);
        AnimRig rig;
        SceneObject* o = rig.scene.create_object("crate");
        // In the second case this is the pose itself, since no clip is playing to set it.
        o->transform().set_local_position({c.start_x, 0, 0});
        ClipPlayer* player = rig.player_on(o, {rig.hold_x("one", 1), rig.hold_x("three", 3)});
        if (c.from) player->Play(c.from);
        // One frame lets the old clip write its pose before the fade begins.
        rig.engine.run_frame(0.05);
        ASSERT_FLOAT_EQ(rig.x_of(o), c.start_x);

        // No duration is given, so the default of 0.3 s applies, which is six frames of 0.05 s.
        player->CrossFade("three");
        for (int i = 0; i < 3; ++i) rig.engine.run_frame(0.05);
        // From 1 to 3 the middle is 2, and from 5 to 3 it is 4. A fade begun between frames
        // already advances on the next one, so three frames are half of it.
        EXPECT_NEAR(rig.x_of(o), (c.start_x + 3) / 2, 1e-3f) << "half way from the pose after 0.15 of 0.3 s";
        EXPECT_TRUE(player->is_playing("three"));
        // The case that starts from a bare pose has no old clip to ask about.
        if (c.from) {
            EXPECT_TRUE(player->is_playing(c.from)) << "the old clip fades out while the fade runs";
        }

        // These frames complete the 0.3 s, after which the old pose must have no share left.
        for (int i = 0; i < 3; ++i) rig.engine.run_frame(0.05);
        EXPECT_FLOAT_EQ(rig.x_of(o), 3.0f);
        EXPECT_FLOAT_EQ(player->state("three")->weight, 1.0f);
        EXPECT_TRUE(player->is_playing("three"));
        if (c.from) {
            EXPECT_FALSE(player->is_playing(c.from)) << "the old clip stops when the fade ends";
        }
        EXPECT_EQ(player->playing, "three");
    }
}

TEST(ClipPlayerEnd, TimeSetToTheLengthShowsTheLastFrame) {
    for (ClipWrap wrap : {ClipWrap::Once, ClipWrap::Loop, ClipWrap::ClampForever}) {
        SCOPED_TRACE(enum_name(wrap));
        AnimRig rig;
        SceneObject* flap = rig.scene.create_object("flap");
        AnimationClip* open = rig.clip("open", 1.5f, wrap,
                                       {ClipTrack::euler("", {{0.0f, Vec3{0, 0, 0}}, {1.5f, Vec3{0, 90, 0}}}),
                                        ClipTrack::position("", {{0.0f, Vec3{0, 0, 0}}, {1.5f, Vec3{0, 0, 2}}})});
        // The clip list is left empty on purpose, so the name can be found only through the
        // default clip set below.
        ClipPlayer* player = rig.player_on(flap, {});
        player->clip = open;
        // Leaves the start to the explicit Play() call below.
        player->play_automatically = false;
        ClipState* state = player->state("open");
        ASSERT_NE(state, nullptr) << "the default clip is known by name";
        // Play() keeps a time set by hand on a clip that has not run yet. A Once clip that has
        // finished is different: it starts over, as a later test shows.
        state->time = state->length();
        player->Play("open");
        rig.engine.run_frame(1.0 / 60);
        // Expected in all three modes: even Loop shows its end and not its start on this frame.
        EXPECT_TRUE(approx_equal(flap->transform().local_rotation(), Quat::from_euler({0, 90, 0}), 1e-4f));
        EXPECT_TRUE(approx_equal(flap->transform().local_position(), Vec3{0, 0, 2}, 1e-5f));
        rig.engine.run_frame(1.0 / 60);
        // Loop and ClampForever go on counting as playing; Once stops although its pose stays.
        EXPECT_EQ(player->is_playing(), wrap != ClipWrap::Once) << "a Once clip at its end stops the next frame";
        // Loop is left out because by the second frame it has wrapped round to the beginning.
        if (wrap != ClipWrap::Loop) {
            EXPECT_TRUE(approx_equal(flap->transform().local_position(), Vec3{0, 0, 2}, 1e-5f)) << "held";
        }
    }
}

TEST(ClipPlayerEnd, WrapModesPastTheEnd) {
    struct Case {
        ClipWrap wrap;
        float x;  // after 1.25 s of a 1 s ramp
        bool playing;
    };
    // After 1.25 s the loop is at 1.25 - 1 = 0.25. Once and ClampForever both show x = 1 and
    // differ only in whether the player still counts as playing.
    for (const Case& c : {Case{ClipWrap::Once, 1.0f, false}, Case{ClipWrap::Loop, 0.25f, true},
                          Case{ClipWrap::ClampForever, 1.0f, true}}) {
        SCOPED_TRACE(enum_name(c.wrap));
        AnimRig rig;
        SceneObject* o = rig.scene.create_object("o");
        ClipPlayer* player = rig.player_on(o, {rig.ramp("ramp", 1, c.wrap)});
        player->Play("ramp");
        // 25 frames of 0.05 s are the 1.25 s.
        for (int i = 0; i < 25; ++i) rig.engine.run_frame(0.05);
        EXPECT_NEAR(rig.x_of(o), c.x, 1e-4f);
        EXPECT_EQ(player->is_playing(), c.playing);
        EXPECT_EQ(player->is_playing("ramp"), c.playing);
    }
}

TEST(ClipPlayerEnd, AFinishedOnceClipPlaysAgainFromTheStart) {
    AnimRig rig;
    SceneObject* o = rig.scene.create_object("o");
    ClipPlayer* player = rig.player_on(o, {rig.ramp("ramp", 1, ClipWrap::Once)});
    player->Play("ramp");
    // Runs 0.25 s past the end, so the clip has stopped before it is played again.
    for (int i = 0; i < 25; ++i) rig.engine.run_frame(0.05);
    ASSERT_FALSE(player->is_playing());
    player->Play("ramp");
    for (int i = 0; i < 5; ++i) rig.engine.run_frame(0.05);
    // Five frames give 0.25. Had the old time been kept, x would still be 1.
    EXPECT_NEAR(rig.x_of(o), 0.25f, 1e-4f);
}

TEST(ClipPlayerTargets, AnimatesChildrenByPath) {
    AnimRig rig;
    SceneObject* door = rig.scene.create_object("door");
    SceneObject* leaf = rig.scene.create_object("leaf", door);
    SceneObject* hinge = rig.scene.create_object("hinge", leaf);
    SceneObject* lamp = rig.scene.create_object("lamp", door);
    // Paths are relative to the player's object, so 'leaf/hinge' is a grandchild of the door. The
    // clip is registered under its name here and fetched by that name below.
    rig.clip("swing", 1, ClipWrap::Once,
             {ClipTrack::euler("leaf/hinge", {{0.0f, Vec3{0, 0, 0}}, {1.0f, Vec3{0, 90, 0}}}),
              ClipTrack::active("lamp", {{0.0f, true}, {0.5f, false}})});
    ClipPlayer* player = rig.player_on(door, {rig.engine.assets().get<AnimationClip>("swing")});
    player->Play("swing");

    for (int i = 0; i < 5; ++i) rig.engine.run_frame(0.05);
    // At 0.25 s of 1 s the turn is a quarter of 90 degrees, 22.5. The lamp's second key at 0.5 s
    // has not been reached.
    EXPECT_TRUE(approx_equal(hinge->transform().local_rotation(), Quat::from_euler({0, 22.5f, 0}), 1e-4f))
        << "spherical between the keys";
    EXPECT_TRUE(lamp->active_self()) << "a step: the first key holds until the next";
    // Makes 1.25 s in all, past the end, so the last keys are what is held.
    for (int i = 0; i < 20; ++i) rig.engine.run_frame(0.05);
    EXPECT_TRUE(approx_equal(hinge->transform().local_rotation(), Quat::from_euler({0, 90, 0}), 1e-4f));
    EXPECT_FALSE(lamp->active_self());
    EXPECT_EQ(door->transform().local_rotation(), Quat::identity()) << "only the path's object turns";
    EXPECT_EQ(leaf->transform().local_rotation(), Quat::identity());
}

TEST(ClipPlayerTargets, AMissingChildPathIsOneErrorLine) {
    CaptureSink capture;
    AnimRig rig;
    SceneObject* door = rig.scene.create_object("door");
    // The first track names a child that does not exist and the second moves the door itself, to
    // show that one bad track does not take the other with it.
    rig.clip("swing", 1, ClipWrap::Loop, {ClipTrack::euler("leaf", {{0.0f, Vec3{0, 0, 0}}}),
                                          ClipTrack::position("", {{0.0f, Vec3{1, 0, 0}}})});
    ClipPlayer* player = rig.player_on(door, {rig.engine.assets().get<AnimationClip>("swing")});
    player->Play("swing");
    // Ten frames sample the missing path again and again, yet the error is logged once.
    rig.engine.run_frames(10);
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "ClipPlayer on 'door': clip 'swing' animates 'leaf'"), 1);
    EXPECT_FLOAT_EQ(rig.x_of(door), 1.0f) << "the other tracks still play";
}

TEST(ClipPlayerNames, AnUnknownClipNameIsOneErrorLine) {
    CaptureSink capture;
    AnimRig rig;
    SceneObject* door = rig.scene.create_object("Door A");
    ClipPlayer* player = rig.player_on(door, {rig.hold_x("Door_Open", 2)});
    player->Play("Door_Open");
    EXPECT_FALSE(player->has_clip("Door_Jam")) << "the quiet check";
    // The calls with this name fail in their own ways, with false or a null state, and leave one
    // error line between them.
    EXPECT_FALSE(player->Play("Door_Jam"));
    player->CrossFade("Door_Jam");
    EXPECT_EQ(player->state("Door_Jam"), nullptr);
    EXPECT_FALSE(player->is_playing("Door_Jam"));
    rig.engine.run_frame(0.05);
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "ClipPlayer on 'Door A': no clip 'Door_Jam'"), 1);
    EXPECT_TRUE(player->is_playing("Door_Open")) << "the clip playing goes on";
    EXPECT_FLOAT_EQ(rig.x_of(door), 2.0f);

    // Play() without a name uses the default clip. This player has neither a list nor a default,
    // so it returns false.
    EXPECT_FALSE(rig.player_on(rig.scene.create_object("bare"), {})->Play());
    EXPECT_EQ(capture.count(LogLevel::Error, "ClipPlayer on 'bare' has no default clip"), 1);
}

TEST(ClipPlayerScene, PlaysTheDefaultClipFromSceneDataAutomatically) {
    CaptureSink capture;
    AnimRig rig;
    // Registered before the scene loads, because the scene data refers to the clips by name.
    rig.hold_x("idle", 4);
    rig.hold_x("other", 7);
    // The first player lists 'other' but has 'idle' as its default, so x = 4 shows that the
    // default plays and not the first in the list. The second turns automatic play off and must
    // stay at x = 0.
    load_scene_json(rig.scene, R"({ "objects": [
        { "id": "a", "components": [ { "type": "ClipPlayer", "clips": ["other"], "clip": "idle" } ] },
        { "id": "b", "components": [ { "type": "ClipPlayer", "clip": "idle", "play_automatically": false } ] } ] })",
                    "anim.json", {});
    ASSERT_EQ(capture.count(LogLevel::Error), 0);
    rig.engine.run_frame(0.05);
    EXPECT_FLOAT_EQ(rig.x_of(rig.scene.find("a")), 4.0f);
    EXPECT_FALSE(rig.scene.find("b")->get_component<ClipPlayer>()->is_playing());
    EXPECT_FLOAT_EQ(rig.x_of(rig.scene.find("b")), 0.0f);
}

TEST(ClipPlayerScene, AnInactiveOrDisabledPlayerDoesNotSample) {
    AnimRig rig;
    SceneObject* o = rig.scene.create_object("o");
    ClipPlayer* player = rig.player_on(o, {rig.ramp("ramp", 2, ClipWrap::Once)});
    player->Play("ramp");
    rig.engine.run_frame(0.1);
    // Disabling the component and, further down, deactivating its object are tried separately.
    // Each must stop the clip's time.
    player->set_enabled(false);
    rig.engine.run_frame(0.1);
    EXPECT_FLOAT_EQ(player->state("ramp")->time, 0.1f);
    player->set_enabled(true);
    // The component is enabled again first, so only the object's own state can hold the clip still
    // here.
    o->set_active(false);
    rig.engine.run_frame(0.1);
    EXPECT_FLOAT_EQ(player->state("ramp")->time, 0.1f);
    o->set_active(true);
    rig.engine.run_frame(0.1);
    // Playback resumes from 0.1 and adds this one frame. The two frames spent switched off are not
    // made up, or the time would be 0.4.
    EXPECT_FLOAT_EQ(player->state("ramp")->time, 0.2f);
    EXPECT_FLOAT_EQ(rig.x_of(o), 0.2f);
}

}  // namespace
}  // namespace nw::test
