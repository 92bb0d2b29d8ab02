/*
 * Drives Input by hand, without an engine, and reads back what game code would see. The tests set
 * keys, named buttons and axis sources first, call begin_frame to turn them into that frame's
 * state, and then read the getters. A press is followed through its down edge, its held state and
 * its up edge, and an axis through its raw and its smoothed value. The key name tests at the end
 * need no Input and check that names and keys map to each other.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/input/key.h"

namespace nw {
namespace {

// The smoothed values expected below rest on this step: an axis moving 3 units a second changes by
// 3 / 60 = 0.05 a frame.
constexpr float frame_dt = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) input.begin_frame(frame_dt);
    }
    Input input;
};

TEST_F(InputTest, WentDownLastsOneFrameAndWentUpFollowsRelease) {
    input.set_key(Key::W, true);
    frames(1);
    EXPECT_TRUE(input.get_key_down(Key::W));
    EXPECT_TRUE(input.get_key(Key::W));
    frames(1);
    EXPECT_FALSE(input.get_key_down(Key::W));
    EXPECT_TRUE(input.get_key(Key::W));
    EXPECT_FALSE(input.get_key_up(Key::W));

    input.set_key(Key::W, false);
    frames(1);
    EXPECT_TRUE(input.get_key_up(Key::W));
    EXPECT_FALSE(input.get_key(Key::W));
    frames(1);
    EXPECT_FALSE(input.get_key_up(Key::W));
}

TEST_F(InputTest, TapBetweenFramesCountsAsOneFrameDown) {
    input.set_key(Key::Space, true);
    // Both calls land before the frame, so the final key state alone would show nothing. The press
    // must still be reported for one full frame, with the release put off to the next.
    input.set_key(Key::Space, false);
    frames(1);
    EXPECT_TRUE(input.get_key_down(Key::Space));
    EXPECT_TRUE(input.get_key(Key::Space));
    EXPECT_TRUE(input.get_button_down("Jump"));
    frames(1);
    EXPECT_FALSE(input.get_key_down(Key::Space));
    EXPECT_FALSE(input.get_key(Key::Space));
    EXPECT_TRUE(input.get_key_up(Key::Space));
    EXPECT_TRUE(input.get_button_up("Jump"));
}

TEST_F(InputTest, ButtonHeldByKeyOrSourceMakesOnePress) {
    input.set_key(Key::Return, true);
    frames(1);
    EXPECT_TRUE(input.get_button_down("Submit"));

    // Taking over the hold with the button source, then letting go of the key: still one press.
    input.set_button("Submit", true);
    // The source is set before the key is released, and both changes fall in the same frame, so
    // the button is held throughout and neither edge may show.
    input.set_key(Key::Return, false);
    frames(1);
    EXPECT_FALSE(input.get_button_down("Submit"));
    EXPECT_FALSE(input.get_button_up("Submit"));
    EXPECT_TRUE(input.get_button("Submit"));

    input.set_button("Submit", false);
    frames(1);
    EXPECT_TRUE(input.get_button_up("Submit"));
    EXPECT_FALSE(input.get_button("Submit"));
}

TEST_F(InputTest, NamedButtonFedBySource) {
    input.set_button("Fire2", true);
    frames(1);
    EXPECT_TRUE(input.get_button_down("Fire2"));
    EXPECT_FALSE(input.get_button("Fire1"));
    // Nothing is set again here: the source stays held by itself while the down edge goes away.
    frames(1);
    EXPECT_FALSE(input.get_button_down("Fire2"));
    EXPECT_TRUE(input.get_button("Fire2"));
}

TEST_F(InputTest, SmoothedAxisReachesOneAfterAThirdOfASecond) {
    input.set_key(Key::D, true);
    frames(19);
    EXPECT_FLOAT_EQ(input.get_axis_raw("Horizontal"), 1.0f);
    // 19 frames of 0.05 make 0.95. The twentieth must land on exactly 1, which the plain equality
    // below checks, so no rounding error may be left over.
    EXPECT_NEAR(input.get_axis("Horizontal"), 0.95f, 1e-4f);
    frames(1);
    EXPECT_EQ(input.get_axis("Horizontal"), 1.0f);
}

TEST_F(InputTest, GravityReturnsAxisToZero) {
    input.set_key(Key::W, true);
    frames(20);
    input.set_key(Key::W, false);
    frames(10);
    EXPECT_EQ(input.get_axis_raw("Vertical"), 0.0f);
    // The raw value drops at once, while the smoothed one falls from 1 by 10 * 0.05 to 0.5 and
    // needs ten more frames to reach zero.
    EXPECT_NEAR(input.get_axis("Vertical"), 0.5f, 1e-4f);
    frames(10);
    EXPECT_EQ(input.get_axis("Vertical"), 0.0f);
}

TEST_F(InputTest, ReversingSnapsToZeroBeforeMoving) {
    input.set_key(Key::RightArrow, true);
    frames(20);
    input.set_key(Key::RightArrow, false);
    input.set_key(Key::LeftArrow, true);
    frames(1);
    EXPECT_FLOAT_EQ(input.get_axis_raw("Horizontal"), -1.0f);
    // Without the snap, one step back from 1 would give 0.95. Starting from zero it gives -0.05.
    EXPECT_NEAR(input.get_axis("Horizontal"), -0.05f, 1e-4f);
}

TEST_F(InputTest, SmoothingIgnoresNonPositiveTime) {
    input.set_key(Key::D, true);
    // Frames of zero or negative length still take in the key, so the raw axis reads 1, but they
    // must not move the smoothed one either way.
    input.begin_frame(0.0f);
    input.begin_frame(-1.0f);
    EXPECT_EQ(input.get_axis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(input.get_axis_raw("Horizontal"), 1.0f);
}

// The expected value is the key's +1 or -1, plus the opposite key if held, plus the source,
// clamped to -1..1. For example, D with 0.5 gives 1.5, cut to 1, while both keys with -3 give -3,
// cut to -1.
struct RawCase {
    Key key;
    bool also_opposite;
    float source;
    float expected;
};

TEST_F(InputTest, RawAxisAddsKeysAndSourceClamped) {
    const RawCase cases[] = {
        {Key::D, false, 0.5f, 1.0f},
        {Key::A, false, 0.25f, -0.75f},
        {Key::D, true, 0.0f, 0.0f},
        {Key::D, true, -3.0f, -1.0f},
    };
    for (const RawCase& c : cases) {
        // A new Input for each case, since held keys and stick-like sources would carry over from
        // the one before.
        Input in;
        in.set_key(c.key, true);
        if (c.also_opposite) in.set_key(c.key == Key::D ? Key::A : Key::D, true);
        in.set_axis_source("Horizontal", c.source);
        in.begin_frame(frame_dt);
        EXPECT_FLOAT_EQ(in.get_axis_raw("Horizontal"), c.expected) << key_name(c.key) << " source " << c.source;
    }
}

TEST_F(InputTest, MouseDeltaCountsForOneFrame) {
    input.set_axis_source("Mouse X", 2.5f);
    frames(1);
    // The mouse axis is neither clamped to 1 nor smoothed: 2.5 comes through whole in both
    // getters.
    EXPECT_EQ(input.get_axis_raw("Mouse X"), 2.5f);
    EXPECT_EQ(input.get_axis("Mouse X"), 2.5f);
    frames(1);
    EXPECT_EQ(input.get_axis_raw("Mouse X"), 0.0f);

    // A stick-like source, by contrast, stays until set again.
    input.set_axis_source("Vertical", 0.5f);
    frames(2);
    EXPECT_EQ(input.get_axis_raw("Vertical"), 0.5f);
}

TEST_F(InputTest, UnknownNamesLogOnceAndReadAsNothing) {
    CaptureSink capture;
    EXPECT_EQ(input.get_axis("Strafe"), 0.0f);
    EXPECT_EQ(input.get_axis_raw("Strafe"), 0.0f);
    input.set_axis_source("Strafe", 1.0f);
    EXPECT_FALSE(input.get_button_down("Crouch"));
    EXPECT_FALSE(input.get_button("Crouch"));
    // Three calls name the axis and two the button, yet each name is reported once. The total of
    // two below rules out further errors in other words.
    EXPECT_EQ(capture.count(LogLevel::Error, "Input axis 'Strafe' is not set up"), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "Input button 'Crouch' is not set up"), 1);
    EXPECT_EQ(capture.count(LogLevel::Error), 2);
}

TEST(KeyNames, AcceptedSpellings) {
    const std::pair<const char*, Key> cases[] = {
        {"A", Key::A},           {"z", Key::Z},           {"Alpha1", Key::Alpha1}, {"1", Key::Alpha1},
        {"0", Key::Alpha0},      {"keypad3", Key::Keypad3}, {"Space", Key::Space},   {"return", Key::Return},
        {"Backspace", Key::Backspace}, {"ESCAPE", Key::Escape}, {"LeftShift", Key::LeftShift},
        {"RightArrow", Key::RightArrow},
    };
    for (const auto& [name, key] : cases) {
        EXPECT_EQ(key_from_name(name), key) << name;
    }
    // A digit names a key singly, so "10" and "Alpha10" fail. "Fire2" is a button and not a key,
    // and a space inside a name is not skipped.
    for (const char* bad : {"", "Q9", "Alpha10", "10", "Fire2", "Left Shift"}) {
        EXPECT_FALSE(key_from_name(bad).has_value()) << bad;
    }
}

TEST(KeyNames, EveryKeyRoundTripsThroughItsName) {
    for (std::size_t i = 0; i < key_count; ++i) {
        const auto key = static_cast<Key>(i);
        // Going there and back also proves the names distinct: if two keys shared one, the lookup
        // could return just one of them and the other would fail.
        EXPECT_EQ(key_from_name(key_name(key)), key) << key_name(key);
    }
}

}  // namespace
}  // namespace nw
