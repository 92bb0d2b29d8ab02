// The flap: interpolated movement on real time (frozen or not), reversal, the end step and
// its two flags, completion within the call, clip mode in scaled time and its clip choice,
// missing clips and players, hard sets, and the editor aids.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "door_kit/doors/door_main.h"
#include "door_kit/doors/flap_class.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/clip_player.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"

using namespace nw::game;

namespace {

// A quarter turn about y, which yaw() reads as 90. The rig stores it as the direct opened
// rotation, and the tests compare arrivals with it.
const nw::Quat turned = nw::Quat::from_euler({0, 90, 0});

// One flap on its own object (no door), sliding to x = 1 and turning 90 degrees about y.
struct FlapRig {
    nw::CaptureSink capture;
    nw::Engine engine;
    nw::Scene& scene;
    FlapClass* flap;
    std::vector<std::string> events;
    // Stays -1 until an "Ends" list fires, so a movement that does not finish cannot match an
    // expected frame.
    long long ends_frame = -1;

    FlapRig() : scene(engine.reset_scene("Ward")) {
        nw::type_of<FlapClass>();
        nw::type_of<DoorMain>();
        nw::type_of<nw::ClipPlayer>();
        // Clip mode needs this service to advance its player. The check avoids adding a second one
        // to an engine that already has it.
        if (!engine.service<nw::AnimationSystem>()) engine.add_service(std::make_unique<nw::AnimationSystem>());
        flap = scene.create_object("leaf")->add_component<FlapClass>();
        flap->open_position = {1, 0, 0};
        // An all-zero quaternion means "unset" and leaves the flap's rotation alone, so the rig
        // sets the opened, reversed and closed rotations outright. Without the identity for the
        // closed pose, closing would slide the flap back but not turn it.
        flap->open_rotation_quaternion = turned;
        flap->open_rotation_quaternion_rev = nw::Quat::from_euler({0, -90, 0});
        flap->close_rotation_quaternion = nw::Quat::identity();
        record(flap->OnOpeningStarts, "OpeningStarts");
        record(flap->OnOpeningEnds, "OpeningEnds");
        record(flap->OnClosingStarts, "ClosingStarts");
        record(flap->OnClosingEnds, "ClosingEnds");
    }
    void record(nw::EventList& list, std::string name) {
        list.add_listener([this, name] {
            events.push_back(name);
            // Matches "OpeningEnds" and "ClosingEnds" and passes over the starts. The frame number
            // is taken inside the listener, so it is the frame of the end step itself.
            if (name.ends_with("Ends")) ends_frame = engine.clock().frame_count();
        });
    }
    float x() const { return flap->transform().local_position().x; }
    // Euler angles are read back from 0 to 360, so the reversed pose of -90 shows as 270.
    float yaw() const { return flap->transform().local_euler_angles().y; }
    // Slides the flap's own object, the empty path, from x = 0 to x = 1 over `length` seconds and
    // stops there. The engine's assets own the clip; tests hold a plain pointer, valid while the
    // rig lives.
    nw::AnimationClip* clip(const std::string& name, float length) {
        return engine.assets().add(name, nw::AnimationClip::make(length, nw::ClipWrap::Once,
                                                                 {nw::ClipTrack::position("", {{0.0f, {0, 0, 0}},
                                                                                               {length, {1, 0, 0}}})}));
    }
    // A frame is 0.1 s of real time, so frames(25) is half of the default 5 s movement.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.run_frame(0.1);
    }
};

// StartOpen comes before the first frame, so the step it makes in the call adds no time. After 25
// frames t is 2.5 / 5 = 0.5, after 49 it is 0.98, and the 50th reaches 1. The end step waits for
// the next frame, so the pose arrives while the status still says INACTION_OPEN. A time scale of 0
// must not hold this up.
TEST(FlapLerp, ReachesTheOpenedPoseInFiveSecondsOfRealTimeWhileFrozen) {
    FlapRig rig;
    rig.engine.clock().set_time_scale(0);
    rig.flap->StartOpen(OPEN_DIRECTION::DIRECT);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"OpeningStarts"}));
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::INACTION_OPEN);

    rig.frames(25);
    EXPECT_NEAR(rig.x(), 0.5f, 1e-5f);
    EXPECT_NEAR(rig.yaw(), 45.0f, 1e-3f) << "nlerp of a symmetric turn is at its middle half-way";
    rig.frames(24);
    EXPECT_LT(rig.x(), 1.0f);
    rig.frames(1);  // 5 s
    EXPECT_EQ(rig.x(), 1.0f) << "at the target on the frame t reaches 1";
    EXPECT_TRUE(nw::approx_equal(rig.flap->transform().local_rotation(), turned));
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::INACTION_OPEN);
    EXPECT_EQ(rig.events.size(), 1u) << "no end yet";
    rig.frames(1);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"OpeningStarts", "OpeningEnds"})) << "one frame after arrival";
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::OPENED);
    EXPECT_FALSE(rig.flap->lerpmove_isdone || rig.flap->lerprotaion_isdone) << "the end step clears both flags";
}

// Slide and turn run side by side with their own durations, and the end step waits for both. Its
// frame is the later arrival plus one: a slide of 1 s and a turn of 3 s arrive on frames 10 and
// 30, so the end comes on 31.
TEST(FlapLerp, CompletionFollowsTheSlowerPart) {
    struct Case {
        const char* why;
        bool already_at_open_position;
        float position_seconds, rotation_seconds;
        float x_after_call;
        long long ends_frame;  // frames of 0.1 s: arrival frame + 1
    };
    const Case cases[] = {
        {"slides and turns, 5 s each", false, 5, 5, 0.0f, 51},
        {"turns only: the position part is done at once", true, 5, 2, 1.0f, 21},
        {"a duration of 0 reaches its target on the first step", false, 0, 5, 1.0f, 51},
        {"the slower part decides", false, 1, 3, 0.0f, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FlapRig rig;
        // Standing at the target already, the slide has nothing to do and finishes in the call.
        // The 5 s given for it then must not count: the turn of 2 s ends the movement on frame 21.
        if (c.already_at_open_position) rig.flap->transform().set_local_position(rig.flap->open_position);
        rig.flap->open_position_speed = c.position_seconds;
        rig.flap->open_rotation_speed = c.rotation_seconds;
        rig.flap->StartOpen(OPEN_DIRECTION::DIRECT);
        EXPECT_EQ(rig.x(), c.x_after_call);
        // Runs past the latest expected end, frame 51, so a list fired twice would show in the
        // events.
        rig.frames(60);
        EXPECT_EQ(rig.ends_frame, c.ends_frame);
        EXPECT_EQ(rig.events, (std::vector<std::string>{"OpeningStarts", "OpeningEnds"}));
    }
}

TEST(FlapLerp, TurnsTheShorterWayRound) {
    FlapRig rig;
    // The two quaternions have w of about -0.996 and 0.996, so their dot product is negative
    // although the turns lie 20 degrees apart. One must be negated before blending, or the flap
    // would go the long way round through 180.
    rig.flap->transform().set_local_rotation(nw::Quat::from_euler({0, 350, 0}));  // w < 0
    rig.flap->open_rotation_quaternion = nw::Quat::from_euler({0, 10, 0});         // w > 0
    rig.flap->StartOpen(OPEN_DIRECTION::DIRECT);
    rig.frames(25);
    const float yaw = rig.yaw();
    // Rounding can put the middle just below 0, which reads as almost 360, so both ends of the
    // range are accepted.
    EXPECT_TRUE(yaw < 1e-3f || yaw > 360 - 1e-3f) << "half-way through 20 degrees is 0, not 180: " << yaw;
}

// The target equals the present position and the rotation is unset, so both parts finish at once
// and the end step runs before StartOpen fires its own list. A listener must not count on "Starts"
// coming before "Ends".
TEST(FlapLerp, NothingToMoveCompletesInsideTheCallEndsFirst) {
    FlapRig rig;
    rig.flap->open_position = {};
    rig.flap->open_rotation_quaternion = {0, 0, 0, 0};
    rig.flap->StartOpen(OPEN_DIRECTION::DIRECT);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"OpeningEnds", "OpeningStarts"}));
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::OPENED);
    // A movement finished in the call must leave no routine behind that could run the end step
    // again.
    EXPECT_EQ(rig.engine.routines().count_owned_by(*rig.flap), 0u);
}

// The closing starts from where the flap is but uses its full duration. "OpeningEnds" is missing
// from the final list because the reversal drops the unfinished opening.
TEST(FlapLerp, AReversalHalfWayTakesTheFullDuration) {
    FlapRig rig;
    rig.flap->StartOpen(OPEN_DIRECTION::DIRECT);
    rig.frames(25);
    ASSERT_NEAR(rig.x(), 0.5f, 1e-5f);
    rig.flap->StartClose();
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::INACTION_CLOSE);
    EXPECT_EQ(rig.flap->_direction, OPEN_DIRECTION::DIRECT) << "closing keeps the direction";
    // The first step runs in the call and counts the frame's 0.1 s, then one step a frame:
    // from 0.5 back to 0 over the whole 5 s, not the 2.5 s the opening had used.
    EXPECT_NEAR(rig.x(), 0.49f, 1e-5f);
    rig.frames(24);
    EXPECT_NEAR(rig.x(), 0.25f, 1e-5f);
    rig.frames(24);
    EXPECT_GT(rig.x(), 0.0f);
    // The step in the call and the 48 frames so far make 4.9 s, which leaves x near 0.01. This
    // frame completes the 5 s.
    rig.frames(1);
    EXPECT_EQ(rig.x(), 0.0f);
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::INACTION_CLOSE);
    rig.frames(1);
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::CLOSED);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"OpeningStarts", "ClosingStarts", "ClosingEnds"}));
}

// The done flags are cleared by the end step, not by a start. The slide finishes at 1 s and sets
// its flag while the turn is still running. The closing inherits that flag, so its end step waits
// for the turn alone and cuts the slide short.
TEST(FlapLerp, APartFinishedBeforeAnInterruptionCountsInTheNextMovement) {
    FlapRig rig;
    rig.flap->open_position_speed = 1;
    rig.flap->close_rotation_speed = 1;  // close_position_speed stays 5
    rig.flap->StartOpen(OPEN_DIRECTION::DIRECT);
    rig.frames(20);
    EXPECT_TRUE(rig.flap->lerpmove_isdone);
    EXPECT_FALSE(rig.flap->lerprotaion_isdone);

    rig.flap->StartClose();
    EXPECT_TRUE(rig.flap->lerpmove_isdone) << "starting a movement leaves the flags";
    rig.frames(11);  // the closing rotation arrives at 1 s, its end step a frame later
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::CLOSED);
    EXPECT_EQ(rig.x(), 0.0f) << "snapped to the closed pose although the slide had 4 s to go";
    EXPECT_EQ(rig.events.back(), "ClosingEnds");
    EXPECT_FALSE(rig.flap->lerpmove_isdone || rig.flap->lerprotaion_isdone);
}

TEST(FlapLerp, StartAndArrivalReportToTheDoor) {
    FlapRig rig;
    DoorMain* door = rig.scene.create_object("door")->add_component<DoorMain>();
    door->door_flaps.push_back(rig.flap);
    // Links the flap back to the door by hand, since door and flap are made apart here. The flap
    // then reports its start and its arrival, and with one flap the door's state follows it
    // directly.
    rig.flap->SetCaller(door);
    rig.flap->StartOpen(OPEN_DIRECTION::DIRECT);
    EXPECT_EQ(door->GetDoorState(), DOOR_STATE::INACTION_OPEN);
    rig.frames(51);
    EXPECT_EQ(door->GetDoorState(), DOOR_STATE::OPENED);
}

TEST(FlapClip, ChoosesTheClipByTheLatestDirection) {
    struct Case {
        const char* why;
        bool open_first;
        OPEN_DIRECTION direction;
        // One name for a closing alone, two for an opening followed by its closing. Closing takes
        // no direction and uses the one left by the last opening. A flap that has not been opened
        // counts as DIRECT.
        std::vector<std::string> clips;  // default clip after each start
    };
    const Case cases[] = {
        {"reversed opening, then its closing", true, OPEN_DIRECTION::REVERSED, {"open_rev", "close_rev"}},
        {"direct opening, then its closing", true, OPEN_DIRECTION::DIRECT, {"open", "close"}},
        {"closing a flap never opened", false, OPEN_DIRECTION::DIRECT, {"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FlapRig rig;
        nw::ClipPlayer* player = rig.flap->object().add_component<nw::ClipPlayer>();
        rig.flap->moovement_type = FLAP_MOOVEMENT_TYPE::ANIMATION_CURVESS;
        rig.flap->opening_animation = rig.clip("open", 1);
        rig.flap->opening_animation_rev = rig.clip("open_rev", 1);
        rig.flap->closing_animation = rig.clip("close", 1);
        rig.flap->closing_animation_rev = rig.clip("close_rev", 1);
        // The flap picks up the player from its own object by the first frame, so this frame must
        // run before a movement is started.
        rig.frames(1);
        ASSERT_EQ(rig.flap->my_animation.get(), player) << "taken from its own object before the first frame";

        std::vector<std::string> played;
        if (c.open_first) {
            rig.flap->StartOpen(c.direction);
            // The flap puts its choice into the player's default clip before playing, so the name
            // can be read from there right after the start.
            played.push_back(player->clip->name());
            EXPECT_TRUE(player->is_playing(played.back()));
            // 1.2 s, past the 1 s clip and its end step, so the closing starts from a finished
            // opening.
            rig.frames(12);
            EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::OPENED);
        }
        rig.flap->StartClose();
        played.push_back(player->clip->name());
        EXPECT_TRUE(player->is_playing(played.back()));
        EXPECT_EQ(played, c.clips);
        EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 0);
    }
}

// A 2 s clip at half speed lasts 4 s of real time, or 40 frames. After 39 frames 1.95 s of scaled
// time have passed and the flap is still opening; after 41 it is 2.05 s and the flap has ended.
// Waiting in real time would finish while the clip was half shown.
TEST(FlapClip, CompletesAfterTheClipLengthInScaledTime) {
    FlapRig rig;
    rig.flap->object().add_component<nw::ClipPlayer>();
    rig.flap->moovement_type = FLAP_MOOVEMENT_TYPE::ANIMATION_CURVESS;
    rig.flap->opening_animation = rig.clip("open", 2);
    rig.frames(1);
    rig.engine.clock().set_time_scale(0.5f);
    rig.flap->StartOpen(OPEN_DIRECTION::DIRECT);
    rig.frames(39);
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::INACTION_OPEN) << "3.9 s of real time";
    rig.frames(2);
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::OPENED);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"OpeningStarts", "OpeningEnds"}));
    rig.frames(3);
    EXPECT_NEAR(rig.x(), 1.0f, 1e-4f) << "the player shows the clip's last frame";
    EXPECT_FALSE(rig.flap->lerpmove_isdone || rig.flap->lerprotaion_isdone) << "no flags in clip mode";
}

// The direction is REVERSED but its clip is empty, and the DIRECT clip is not used in its place.
// With no length to wait for, the movement ends inside the call, which again puts "OpeningEnds"
// first.
TEST(FlapClip, AMissingClipIsOneErrorAndTheFlapEndsAtOnce) {
    FlapRig rig;
    rig.flap->object().add_component<nw::ClipPlayer>();
    rig.flap->moovement_type = FLAP_MOOVEMENT_TYPE::ANIMATION_CURVESS;
    rig.flap->opening_animation = rig.clip("open", 1);  // only the DIRECT clip
    rig.frames(1);
    rig.flap->StartOpen(OPEN_DIRECTION::REVERSED);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "opening_animation_rev is not set"), 1);
    // The count without a text covers other messages too, so together with the check above it
    // proves that the named error is the sole one.
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error), 1);
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::OPENED);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"OpeningEnds", "OpeningStarts"}));
}

// Unlike a missing clip, a missing player ends the movement's routine where it stands, so no end
// step runs. The status keeps INACTION_OPEN and code waiting for OPENED gets no signal.
TEST(FlapClip, NoPlayerStopsTheMovementWithTheFieldNamed) {
    FlapRig rig;
    rig.flap->moovement_type = FLAP_MOOVEMENT_TYPE::ANIMATION_CURVESS;
    rig.flap->opening_animation = rig.clip("open", 1);
    rig.frames(1);
    rig.flap->StartOpen(OPEN_DIRECTION::DIRECT);
    EXPECT_EQ(rig.capture.count(nw::LogLevel::Error, "field 'my_animation'"), 1);
    EXPECT_EQ(rig.flap->GetFlapStatus(), DOOR_STATE::INACTION_OPEN) << "the movement stopped at that step";
    EXPECT_EQ(rig.events, (std::vector<std::string>{"OpeningStarts"})) << "the start itself goes on";
    // Two seconds, twice the clip's length, so an end that was merely late would have appeared.
    rig.frames(20);
    EXPECT_EQ(rig.events.size(), 1u);
}

// A hard set works inside the call: pose, status and the optional end list are there without a
// frame. The start lists do not fire, and `invoke` decides about the end list alone.
TEST(FlapHardSet, StatesListsAndPoses) {
    struct Case {
        const char* why;
        DOOR_STATE state;
        bool invoke;
        OPEN_DIRECTION direction;
        float x;
        float yaw;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"closed, with its list", DOOR_STATE::CLOSED, true, OPEN_DIRECTION::DIRECT, 0, 0, {"ClosingEnds"}},
        {"closed, silent", DOOR_STATE::CLOSED, false, OPEN_DIRECTION::DIRECT, 0, 0, {}},
        {"opened direct", DOOR_STATE::OPENED, true, OPEN_DIRECTION::DIRECT, 1, 90, {"OpeningEnds"}},
        {"opened reversed: the latest direction's pose", DOOR_STATE::OPENED, false, OPEN_DIRECTION::REVERSED, 1,
         270, {}},
        {"any state but CLOSED opens", DOOR_STATE::INACTION_CLOSE, true, OPEN_DIRECTION::DIRECT, 1, 90,
         {"OpeningEnds"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FlapRig rig;
        rig.flap->_direction = c.direction;
        // 0.3 lies on neither pose, so both the closed and the opened rows have to move the flap
        // to pass.
        rig.flap->transform().set_local_position({0.3f, 0, 0});
        rig.flap->HardSetState(c.state, c.invoke);
        EXPECT_EQ(rig.x(), c.x);
        EXPECT_NEAR(rig.yaw(), c.yaw, 1e-3f);
        EXPECT_EQ(rig.events, c.events);
        EXPECT_EQ(rig.flap->GetFlapStatus(), c.state == DOOR_STATE::CLOSED ? DOOR_STATE::CLOSED : DOOR_STATE::OPENED);
    }
}

// Zero means "no rotation stored", not "turn to zero". Applying it as it stands would replace the
// flap's 30 degrees with an invalid rotation, so the hard set and the editor call both skip it.
TEST(FlapHardSet, AnUnsetStoredRotationLeavesTheFlapsOwn) {
    FlapRig rig;
    rig.flap->close_rotation_quaternion = {0, 0, 0, 0};
    rig.flap->transform().set_local_euler_angles({0, 30, 0});
    rig.flap->HardSetClosed();
    EXPECT_NEAR(rig.yaw(), 30.0f, 1e-3f);
    rig.flap->EDITOR_SetCloseQuaternion();
    EXPECT_NEAR(rig.yaw(), 30.0f, 1e-3f);
}

TEST(FlapChecks, PoseValidity) {
    FlapRig rig;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct QCase {
        nw::Quat q;
        bool valid;
        const char* why;
    };
    const QCase quats[] = {
        {{0, 0, 0, 0}, false, "all zero is unset"},
        {{0, 0, 0, 1}, true, "identity is a rotation"},
        {{0.5f, -0.5f, 0.5f, -0.5f}, true, "a zero sum is still set"},
        {{nan, 0, 0, 1}, false, "NaN"},
    };
    for (const QCase& c : quats) EXPECT_EQ(rig.flap->isQuaternionValid(c.q), c.valid) << c.why;
    // "Valid" for a position means that it differs from the other one, so there is a way to go.
    // Equal positions are how a movement learns that its slide is already done.
    EXPECT_FALSE(rig.flap->isPositionValid({1, 2, 3}, {1, 2, 3}));
    EXPECT_TRUE(rig.flap->isPositionValid({1, 2, 3}, {1, 2, 3.0001f})) << "exact comparison";
}

// "Get" copies from the flap into a stored pose and "Set" copies back. The first pair stores the
// closed position and the reversed rotation, so the opened values from the rig must be untouched
// when the second pair applies them.
TEST(FlapEditor, CopiesBetweenTheStoredPosesAndTheFlap) {
    FlapRig rig;
    nw::Transform& t = rig.flap->transform();
    t.set_local_position({2, 0, 1});
    t.set_local_euler_angles({0, 45, 0});
    rig.flap->EDITOR_GetCloseCoords();
    rig.flap->EDITOR_GetOpenQuaternionRev();
    EXPECT_EQ(rig.flap->close_position, (nw::Vec3{2, 0, 1}));
    EXPECT_TRUE(nw::approx_equal(rig.flap->open_rotation_quaternion_rev, t.local_rotation()));

    rig.flap->EDITOR_SetOpenCoords();
    rig.flap->EDITOR_SetOpenQuaternion();
    EXPECT_EQ(t.local_position(), rig.flap->open_position);
    EXPECT_TRUE(nw::approx_equal(t.local_rotation(), turned));
}

}  // namespace
