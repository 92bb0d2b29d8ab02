// Sound assets: a WAV file read back through the asset library, generated tones (length, peak,
// fades, the same noise every time), and bad asset data, each problem an error line.

#include <gtest/gtest.h>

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
    // Rooted one level below the content folder. A "file" path such as sounds/knock.wav is looked
    // up from the content folder, next to assets and not inside it. It must follow dir, which it
    // is initialised from.
    AssetLibrary library{dir / "assets"};

    // Runs after the library is constructed, so the library receives its root before the folder
    // exists. The tests add assets afterwards and load them on request.
    SoundContent() { std::filesystem::create_directories(dir / "assets/sounds"); }
    void asset(const std::string& name, const std::string& json) { write(dir / ("assets/sounds/" + name + ".json"), json); }
    static void write(const std::filesystem::path& path, const std::string& text) {
        // Lets callers name a file in a folder that is not there yet; an existing folder is not an
        // error.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
};

// A PCM WAV file: 16-bit samples (from floats, -1 to 1) or 8-bit unsigned ones.
void write_wav(const std::filesystem::path& path, int rate, int channels, int bits, const std::vector<float>& samples) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the stream from translating bytes that happen to equal a newline, which
    // would shift the samples on Windows.
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the host's byte order, which matches the little-endian order of WAV on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The samples of all channels are in one list, so the channel count does not enter here: 22050
    // stereo samples of 16 bits are 44100 bytes.
    const uint32_t bytes = static_cast<uint32_t>(samples.size()) * static_cast<uint32_t>(bits / 8);
    out.write("RIFF", 4);
    // The size of what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for the
    // data header make 36, and then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // Size of the format chunk's body, which the next six fields fill exactly.
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, followed by bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    out.write("data", 4);
    u32(bytes);
    for (float f : samples) {
        if (bits == 16) {
            // Clamping first keeps the scaled value within 16 bits, from -32767 to 32767. Going
            // through int16_t and then uint16_t keeps the bit pattern of negative samples.
            u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767))));
        } else {
            // Eight-bit samples are unsigned with silence at 128, so 0 becomes 128, 1 becomes 255
            // and -1 becomes 1.
            const auto b = static_cast<uint8_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 127 + 128));
            out.write(reinterpret_cast<const char*>(&b), 1);
        }
    }
}

float peak_of(const AudioClip& clip) {
    float peak = 0;
    // Uses the absolute value, so a negative swing counts as much as a positive one. A clip
    // without samples gives 0.
    for (float s : clip.samples()) peak = std::max(peak, std::fabs(s));
    return peak;
}

TEST(AudioClipFile, AWavFileReadsBackWithItsLength) {
    SoundContent content;
    // 0.5 s of stereo at 22050 Hz: left a ramp, right its negation.
    const int rate = 22050, frames = 11025;
    // Two samples per frame, left before right, so frame i sits at 2i and 2i + 1.
    std::vector<float> written(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const auto at = static_cast<std::size_t>(2 * i);
        // Rises from -0.5 to just under 0.5, and the right side mirrors it, so swapped channels
        // would show as a wrong sign.
        written[at] = static_cast<float>(i) / frames - 0.5f;
        written[at + 1] = -written[at];
    }
    write_wav(content.dir / "sounds/knock.wav", rate, 2, 16, written);
    content.asset("knock", R"({"file": "sounds/knock.wav"})");

    CaptureSink capture;
    AudioClip* clip = content.library.get<AudioClip>("knock");
    // On failure the first captured line is printed, since it says why the load failed. The check
    // for an empty capture keeps front() from being called on nothing.
    ASSERT_NE(clip, nullptr) << (capture.lines().empty() ? "" : capture.lines().front().text);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
    EXPECT_EQ(clip->sample_rate(), rate);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frame_count(), static_cast<size_t>(frames));
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    ASSERT_EQ(clip->samples().size(), written.size());
    // The first frame's two sides, an odd index in the middle and the very last sample, to catch
    // an offset or a truncated read. The tolerance is two 16-bit steps of 1/32768.
    for (size_t i : {size_t{0}, size_t{1}, size_t{5001}, written.size() - 1})
        EXPECT_NEAR(clip->samples()[i], written[i], 1.0f / 16384) << "sample " << i << " within 16-bit rounding";
}

TEST(AudioClipFile, AnEightBitWavFileReadsBackAsFloats) {
    SoundContent content;
    // Covers silence, both half levels and both extremes of the range.
    const std::vector<float> written = {0, 0.5f, -0.5f, 1, -1};
    write_wav(content.dir / "sounds/tick.wav", 8000, 1, 8, written);
    content.asset("tick", R"({"file": "sounds/tick.wav"})");
    CaptureSink capture;
    AudioClip* clip = content.library.get<AudioClip>("tick");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sample_rate(), 8000);
    ASSERT_EQ(clip->samples().size(), written.size());
    // Looser than for 16 bits, because one 8-bit step is already about 1/128.
    for (size_t i = 0; i < written.size(); ++i) EXPECT_NEAR(clip->samples()[i], written[i], 1.0f / 64) << i;
}

TEST(AudioClipFile, AnOggVorbisFileDecodesToItsChannelsAndLength) {
    // tests/data/sounds/left_tone.ogg: 0.25 s at 22050 Hz, a 440 Hz sine at 0.5 on the left,
    // silence on the right (made with oggenc from a generated WAV file).
    SoundContent content;
    std::filesystem::create_directories(content.dir / "sounds");
    // The macro is a string literal joined to the path at compile time. The file is copied in so
    // that the asset can name it relative to the content folder.
    std::filesystem::copy_file(NW_TEST_DATA_DIR "/sounds/left_tone.ogg", content.dir / "sounds/tone.ogg");
    content.asset("tone", R"({"file": "sounds/tone.ogg"})");
    CaptureSink capture;
    AudioClip* clip = content.library.get<AudioClip>("tone");
    ASSERT_NE(clip, nullptr) << (capture.lines().empty() ? "" : capture.lines().front().text);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
    EXPECT_EQ(clip->sample_rate(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    // Allows a difference of about 220 frames at this rate.
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
    float left = 0, right = 0;
    // Steps a frame at a time and takes each side's peak separately, which would expose channels
    // that were swapped or mixed together.
    for (size_t i = 0; i + 1 < clip->samples().size(); i += 2) {
        left = std::max(left, std::fabs(clip->samples()[i]));
        right = std::max(right, std::fabs(clip->samples()[i + 1]));
    }
    EXPECT_NEAR(left, 0.5f, 0.05f) << "a lossy code, but the loudness holds";
    EXPECT_LT(right, 0.02f);
}

TEST(AudioClipTone, LengthPeakAndFades) {
    struct Case {
        const char* json;
        float seconds, volume;
    };
    // The noise case has no attack and a long release, so half of its second plays at full volume.
    // The other two use the default fades.
    const Case cases[] = {
        {R"({"generate": {"wave": "sine", "frequency": 440, "seconds": 0.5, "volume": 0.8}})", 0.5f, 0.8f},
        {R"({"generate": {"wave": "square", "frequency": 100, "seconds": 0.25, "volume": 0.5}})", 0.25f, 0.5f},
        {R"({"generate": {"wave": "noise", "seconds": 1, "volume": 0.3, "attack": 0, "release": 0.5}})", 1.0f, 0.3f},
    };
    SoundContent content;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.json);
        // The library is shared between the cases, so each needs an asset name of its own.
        const std::string name = "tone" + std::to_string(i);
        content.asset(name, c.json);
        CaptureSink capture;
        AudioClip* clip = content.library.get<AudioClip>(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(capture.count(LogLevel::Error), 0);
        EXPECT_EQ(clip->channels(), 1);
        // The rate is read from the clip because the tone data does not give one; the length in
        // frames is rounded to the nearest.
        EXPECT_EQ(clip->frame_count(), static_cast<size_t>(std::lround(c.seconds * static_cast<float>(clip->sample_rate()))));
        EXPECT_NEAR(clip->length(), c.seconds, 1e-6f);
        EXPECT_LE(peak_of(*clip), c.volume + 1e-6f);
        // With the check above, this pins the peak between 99% and 100% of the requested volume.
        EXPECT_GE(peak_of(*clip), c.volume * 0.99f) << "full volume between the fades";
        EXPECT_NEAR(clip->samples().back(), 0.0f, c.volume * 0.01f) << "faded out at the end";
    }
}

TEST(AudioClipTone, NoiseIsTheSameEveryTime) {
    const ToneDescription hiss{.wave = Waveform::Noise, .seconds = 0.1f};
    // The two clips are generated independently and compared exactly, sample by sample.
    EXPECT_EQ(AudioClip::tone(hiss)->samples(), AudioClip::tone(hiss)->samples());
}

TEST(AudioClipData, EachProblemIsAnErrorLine) {
    struct Case {
        const char* json;
        const char* error;  // a part of the one line that names the problem
        bool usable;        // a safe value stands in, or there is no clip at all
    };
    // The entries marked false concern where the sound comes from, so there is nothing to play.
    // Those marked true are a bad or unknown field in a tone, where the clip is still made.
    const Case cases[] = {
        {R"({})", "needs \"file\"", false},
        {R"({"file": "../secret.wav"})", "not a plain path", false},
        {R"({"file": "/etc/passwd"})", "not a plain path", false},
        {R"({"file": 3})", "expected a sound file path", false},
        {R"({"file": "sounds/missing.wav"})", "cannot read sound file 'sounds/missing.wav'", false},
        {R"({"file": "sounds/words.wav"})", "cannot read sound file 'sounds/words.wav'", false},
        {R"({"file": "sounds/broken.ogg"})", "cannot read sound file 'sounds/broken.ogg': not a readable Ogg Vorbis", false},
        {R"({"file": "sounds/three.wav"})", "has 3 channels; only mono and stereo play", false},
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
    // These files exist but cannot be used: plain text under a WAV name, an Ogg signature with no
    // stream behind it, and a well-formed WAV with 100 frames of three channels. The file
    // missing.wav is deliberately not written.
    SoundContent::write(content.dir / "sounds/words.wav", "not a sound at all");
    SoundContent::write(content.dir / "sounds/broken.ogg", "OggS and then nothing a decoder can use");
    write_wav(content.dir / "sounds/three.wav", 8000, 3, 16, std::vector<float>(300, 0.1f));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.json);
        const std::string name = "bad" + std::to_string(i);
        content.asset(name, c.json);
        // A new capture for each case keeps the counts below from including earlier errors.
        CaptureSink capture;
        AudioClip* clip = content.library.get<AudioClip>(name);
        EXPECT_EQ(capture.count(LogLevel::Error, c.error), 1);
        // The first count finds the expected text and this one finds the asset's file name. With
        // both at one, a single line carries the problem.
        EXPECT_EQ(capture.count(LogLevel::Error, name + ".json"), 1) << "one line, naming the file";
        EXPECT_EQ(clip != nullptr, c.usable);
        if (clip) {
            EXPECT_GT(clip->frame_count(), 0u);
        }
    }
}

}  // namespace
}  // namespace nw::test
