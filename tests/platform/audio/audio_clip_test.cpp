// Sound assets: a WAV file read back through the asset library, generated tones (length, peak,
// fades, the same noise every time), and bad asset data, each problem an error line.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/asset_library.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace nw::test {
namespace {

// A content folder with sound assets and sound files in it.
struct SoundContent {
    TempDir dir;
    AssetLibrary library{dir / "assets"};

    SoundContent() { std::filesystem::create_directories(dir / "assets/sounds"); }
    void asset(const std::string& name, const std::string& json) { write(dir / ("assets/sounds/" + name + ".json"), json); }
    static void write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
};

float peak_of(const AudioClip& clip) {
    float peak = 0;
    for (float s : clip.samples()) peak = std::max(peak, std::fabs(s));
    return peak;
}

TEST(AudioClipFile, AWavFileReadsBackWithItsLength) {
    SoundContent content;
    // 0.5 s of stereo at 22050 Hz: left a ramp, right its negation.
    const int rate = 22050, frames = 11025;
    std::vector<float> written(frames * 2);
    for (int i = 0; i < frames; ++i) {
        written[2 * i] = static_cast<float>(i) / frames - 0.5f;
        written[2 * i + 1] = -written[2 * i];
    }
    std::filesystem::create_directories(content.dir / "sounds");
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open((content.dir / "sounds/knock.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_float(out, written.data(), frames), frames);
    sf_close(out);
    content.asset("knock", R"({"file": "sounds/knock.wav"})");

    CaptureSink capture;
    AudioClip* clip = content.library.get<AudioClip>("knock");
    ASSERT_NE(clip, nullptr) << (capture.lines().empty() ? "" : capture.lines().front().text);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
    EXPECT_EQ(clip->sample_rate(), rate);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frame_count(), static_cast<size_t>(frames));
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    ASSERT_EQ(clip->samples().size(), written.size());
    for (size_t i : {size_t{0}, size_t{1}, size_t{5001}, written.size() - 1})
        EXPECT_NEAR(clip->samples()[i], written[i], 1.0f / 16384) << "sample " << i << " within 16-bit rounding";
}

TEST(AudioClipTone, LengthPeakAndFades) {
    struct Case {
        const char* json;
        float seconds, volume;
    };
    const Case cases[] = {
        {R"({"generate": {"wave": "sine", "frequency": 440, "seconds": 0.5, "volume": 0.8}})", 0.5f, 0.8f},
        {R"({"generate": {"wave": "square", "frequency": 100, "seconds": 0.25, "volume": 0.5}})", 0.25f, 0.5f},
        {R"({"generate": {"wave": "noise", "seconds": 1, "volume": 0.3, "attack": 0, "release": 0.5}})", 1.0f, 0.3f},
    };
    SoundContent content;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.json);
        const std::string name = "tone" + std::to_string(i);
        content.asset(name, c.json);
        CaptureSink capture;
        AudioClip* clip = content.library.get<AudioClip>(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(capture.count(LogLevel::Error), 0);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frame_count(), static_cast<size_t>(std::lround(c.seconds * clip->sample_rate())));
        EXPECT_NEAR(clip->length(), c.seconds, 1e-6f);
        EXPECT_LE(peak_of(*clip), c.volume + 1e-6f);
        EXPECT_GE(peak_of(*clip), c.volume * 0.99f) << "full volume between the fades";
        EXPECT_NEAR(clip->samples().back(), 0.0f, c.volume * 0.01f) << "faded out at the end";
    }
}

TEST(AudioClipTone, NoiseIsTheSameEveryTime) {
    const ToneDescription hiss{.wave = Waveform::Noise, .seconds = 0.1f};
    EXPECT_EQ(AudioClip::tone(hiss)->samples(), AudioClip::tone(hiss)->samples());
}

TEST(AudioClipData, EachProblemIsAnErrorLine) {
    struct Case {
        const char* json;
        const char* error;  // a part of the one line that names the problem
        bool usable;        // a safe value stands in, or there is no clip at all
    };
    const Case cases[] = {
        {R"({})", "needs \"file\"", false},
        {R"({"file": "../secret.wav"})", "not a plain path", false},
        {R"({"file": "/etc/passwd"})", "not a plain path", false},
        {R"({"file": 3})", "expected a sound file path", false},
        {R"({"file": "sounds/missing.wav"})", "cannot read sound file 'sounds/missing.wav'", false},
        {R"({"file": "sounds/words.wav"})", "cannot read sound file 'sounds/words.wav'", false},
        {R"({"file": "sounds/words.wav", "generate": {}})", "either \"file\" or \"generate\"", false},
        {R"({"generate": "loud"})", "expected a tone", false},
        {R"({"generate": {"wave": "saw"}})", "'saw' is not a value of Waveform", true},
        {R"({"generate": {"frequency": -5}})", "/generate/frequency: frequency must be above 0", true},
        {R"({"generate": {"seconds": 0}})", "/generate/seconds: seconds must be above 0", true},
        {R"({"generate": {"volume": 3}})", "/generate/volume: volume must be between 0 and 1", true},
        {R"({"generate": {"pitch": 2}})", "has no field 'pitch'", true},
        {R"({"length": 2, "generate": {}})", "AudioClip has no field 'length'", true},
    };
    SoundContent content;
    SoundContent::write(content.dir / "sounds/words.wav", "not a sound at all");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.json);
        const std::string name = "bad" + std::to_string(i);
        content.asset(name, c.json);
        CaptureSink capture;
        AudioClip* clip = content.library.get<AudioClip>(name);
        EXPECT_EQ(capture.count(LogLevel::Error, c.error), 1);
        EXPECT_EQ(capture.count(LogLevel::Error, name + ".json"), 1) << "one line, naming the file";
        EXPECT_EQ(clip != nullptr, c.usable);
        if (clip) {
            EXPECT_GT(clip->frame_count(), 0u);
        }
    }
}

}  // namespace
}  // namespace nw::test
