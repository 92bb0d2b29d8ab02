// Clip files: tracks and keys as written, the problems a clip file can have (each one error
// line naming the file and JSON path, the rest of the clip kept), and sampling between keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "platform/anim/animation_clip.h"
#include "platform/core/asset_library.h"
#include "platform/core/log.h"

namespace nw::test {
namespace {

// Puts clip JSON into a private folder, loads it by name through an AssetLibrary rooted there, and
// checks both the resulting curves and the log. Each file test writes its clip first, then starts
// a CaptureSink before asking the library for the clip, so that the load's error lines are
// counted. The sampling test at the end needs no files and builds its clip in memory.
class ClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "clips");
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a library reads it.
        std::ofstream(dir / "clips" / (name + ".json")) << text;
    }
    TempDir temp;  // a folder of its own: tests run in parallel processes
    // Declared after temp because members are initialised in declaration order and this one reads
    // temp.
    std::filesystem::path dir = temp.path();
};

TEST_F(ClipFiles, LoadsTracksOfEveryProperty) {
    write("door_open", R"({ "length": 2, "wrap": "ClampForever", "tracks": [
        { "path": "", "property": "position", "keys": [[0, 0, 0, 0], [2, 0, 4, 0]] },
        { "path": "leaf/hinge", "property": "euler", "keys": [[0, 0, 0, 0], [2, 0, 90, 0]] },
        { "path": "lamp", "property": "active", "keys": [[0, false], [1, true]] } ] })");
    CaptureSink capture;
    AssetLibrary library(dir);
    AnimationClip* clip = library.get<AnimationClip>("door_open");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    EXPECT_EQ(clip->wrap, ClipWrap::ClampForever);
    ASSERT_EQ(clip->curves().size(), 3u);
    // The keys run from y = 0 at 0 s to y = 4 at 2 s, so 0.5 s is a quarter of the way: y = 1.
    EXPECT_TRUE(approx_equal(clip->curves()[0].position_at(0.5f), Vec3{0, 1, 0}));
    // Half way between 0 and 90 degrees about y. The tolerance absorbs rounding in the quaternion
    // arithmetic.
    EXPECT_TRUE(approx_equal(clip->curves()[1].rotation_at(1), Quat::from_euler({0, 45, 0}), 1e-5f));
    EXPECT_EQ(clip->curves()[1].path, "leaf/hinge");
    // Booleans are not blended: the false key holds right up to 1 s, and the true key counts from
    // exactly its own time.
    EXPECT_FALSE(clip->curves()[2].active_at(0.99f));
    EXPECT_TRUE(clip->curves()[2].active_at(1));
}

// Each track carries a single fault, so every expected line can be traced to one track. The first
// two also hold good keys, which must survive.
TEST_F(ClipFiles, EveryBadKeyOrTrackIsOneErrorLineAndTheRestLoads) {
    write("bad", R"({ "length": 1, "tracks": [
        { "property": "position", "keys": [[0, 0, 0, 0], [0.5, 1, 1, 1], [0.25, 2, 2, 2]] },
        { "path": "a", "property": "position", "keys": [[0, 0, 0, 0], [1.5, 1, 0, 0]] },
        { "path": "b", "property": "euler", "keys": [[0, 0, 90]] },
        { "path": "c", "property": "active", "keys": [[0, 1, 0, 0]] },
        { "path": "d", "property": "position", "keys": [[0, "up", 0, 0]] },
        { "path": "e//f", "property": "euler", "keys": [[0, 0, 0, 0]] },
        { "path": "g", "property": "active", "keys": [] },
        { "path": "h", "property": "scale", "keys": [[0, 1, 1, 1]] } ] })");
    CaptureSink capture;
    AssetLibrary library(dir);
    AnimationClip* clip = library.get<AnimationClip>("bad");
    ASSERT_NE(clip, nullptr) << "a clip with bad parts still plays the good ones";

    const char* expected[] = {
        "bad.json: /tracks/0/keys/2: time 0.25 comes before the previous key's 0.5",
        "bad.json: /tracks/1/keys/1: time 1.5 is outside the clip (0 to 1)",
        "bad.json: /tracks/2/keys/0: euler keys are [t, x, y, z]",
        "bad.json: /tracks/3/keys/0: active keys are [t, true] or [t, false]",
        "bad.json: /tracks/4/keys/0: expected a key [t, x, y, z] or [t, true/false]",
        "bad.json: /tracks/5/path: 'e//f' is not a path of child names",
        "bad.json: /tracks/6/keys: a track needs at least one key",
        "bad.json: /tracks/7/property: 'scale' is not a value of TrackProperty",
    };
    // One match for each line and a total equal to the list's size together rule out both repeated
    // errors and errors not listed here.
    for (const char* line : expected) EXPECT_EQ(capture.count(LogLevel::Error, line), 1) << line;
    EXPECT_EQ(capture.count(LogLevel::Error), static_cast<int>(std::size(expected)));

    // Stops the test before the indexing below if tracks are missing. How many of the later,
    // broken tracks remain is left open.
    ASSERT_GE(clip->curves().size(), 2u);
    // The key at 0.25 follows one at 0.5, so it is dropped and the keys before it stay.
    EXPECT_EQ(clip->curves()[0].times, (std::vector<float>{0, 0.5f})) << "the key out of order is left out";
    EXPECT_EQ(clip->curves()[1].times, (std::vector<float>{0})) << "the key past the end is left out";
}

TEST_F(ClipFiles, ALengthThatIsNotPositiveIsOneErrorLine) {
    write("flat", R"({ "length": 0, "tracks": [ { "property": "position", "keys": [[0, 1, 0, 0]] } ] })");
    CaptureSink capture;
    AssetLibrary library(dir);
    AnimationClip* clip = library.get<AnimationClip>("flat");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error, "flat.json: /length: must be a positive number of seconds"), 1);
    // A length of 0 is replaced by 1 s, so the clip stays usable after the error.
    EXPECT_FLOAT_EQ(clip->length, 1.0f);
}

TEST(ClipSampling, HoldsTheEndKeysOutsideThemAndWrapsByMode) {
    // The keys leave half a second free at either end of the 2 s clip, so times before the first
    // key and after the last can both be sampled.
    auto clip = AnimationClip::make(2, ClipWrap::Loop, {ClipTrack::position("", {{0.5f, Vec3{1, 0, 0}}, {1.5f, Vec3{3, 0, 0}}})});
    const ClipCurve& curve = clip->curves().at(0);
    EXPECT_EQ(curve.position_at(0), (Vec3{1, 0, 0}));
    // Midway between the keys at 0.5 and 1.5, so x is (1 + 3) / 2 = 2.
    EXPECT_EQ(curve.position_at(1), (Vec3{2, 0, 0}));
    EXPECT_EQ(curve.position_at(2), (Vec3{3, 0, 0}));

    struct Case {
        ClipWrap wrap;
        float time, shown;
    };
    // A Loop time of exactly the length stays at 2 instead of becoming 0, while 2.5 wraps to 0.5
    // and -0.5 counts back from the end to 1.5. The other modes clamp to the range 0 to 2.
    for (const Case& c : {Case{ClipWrap::Loop, 2.0f, 2.0f}, Case{ClipWrap::Loop, 2.5f, 0.5f},
                          Case{ClipWrap::Loop, -0.5f, 1.5f}, Case{ClipWrap::Once, 2.5f, 2.0f},
                          Case{ClipWrap::ClampForever, 7.0f, 2.0f}, Case{ClipWrap::Once, -1.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(wrapped_time(c.time, 2, c.wrap), c.shown) << enum_name(c.wrap) << " at " << c.time;
    }
}

}  // namespace
}  // namespace nw::test
