// The diagnostic log: its sinks, its formats, and the log each engine owns.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace nw {
namespace {

// Follows messages from the log calls to the sinks that receive them and the text they become.
// CaptureSink keeps lines in memory for comparison, format_log_line is checked directly, and a Log
// with its own file and clock takes over while a Log::Use is in scope. Files are read back only
// after their writer has gone out of scope, so that buffered text has reached the disk. The helper
// here returns a whole file as a string, which is empty if the file cannot be opened.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(Log, LinesReachEverySinkWithTheirLevelAndNoPrefix) {
    test::TempDir temp;
    const auto path = temp / "log.txt";
    CaptureSink capture;
    {
        FileSink file(path.string());
        ASSERT_TRUE(file.ok());
        log::add_sink(&file);
        log::info("ERROR: display_text is null!");
        log::warningf("WARNING: unassigned door in {}", "doors_to_saveload");
        log::error("broken");
        // The sink was added by its address, so it has to be removed before file is destroyed at
        // the end of this scope. The next line then reaches capture alone: four lines there, three
        // in the file.
        log::remove_sink(&file);
        log::info("after removal");
    }
    ASSERT_EQ(capture.lines().size(), 4u);
    // The level comes from the function that was called, not from the word ERROR at the start of
    // the text.
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.lines()[0].text, "ERROR: display_text is null!") << "the game's own texts pass unchanged";
    EXPECT_EQ(capture.texts(LogLevel::Warning), (std::vector<std::string>{"WARNING: unassigned door in doors_to_saveload"}));
    EXPECT_EQ(capture.count(LogLevel::Error, "broken"), 1);

    EXPECT_EQ(read_file(path),
              "info: ERROR: display_text is null!\n"
              "warning: WARNING: unassigned door in doors_to_saveload\n"
              "error: broken\n");
}

TEST(Log, EachFormatWritesStampLevelTextAndSource) {
    // The two times differ so that a format that swapped them would fail.
    const LogLine warning{LogLevel::Warning, "door jammed", "door_a#DoorMain", LogStamp{123, 2.05, 1.95}};
    // Without a stamp the frame and both times are written as zero, and the empty source leaves
    // its key out of the JSON line.
    const LogLine unstamped{LogLevel::Error, "no clock", "", std::nullopt};
    struct Case {
        const LogLine* line;
        LogFormat format;
        std::string want;
    };
    const Case cases[] = {
        {&warning, LogFormat::Plain, "door jammed"},
        {&warning, LogFormat::Stamped, "f123 t=2.050 g=1.950 W door jammed"},
        {&unstamped, LogFormat::Stamped, "f0 t=0.000 g=0.000 E no clock"},  // before any frame
        {&warning, LogFormat::Jsonl,
         R"({"frame":123,"time":2.05,"game_time":1.95,"level":"warning","text":"door jammed","source":"door_a#DoorMain"})"},
        {&unstamped, LogFormat::Jsonl,
         R"({"frame":0,"time":0.0,"game_time":0.0,"level":"error","text":"no clock"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(log_format_name(c.format));
        EXPECT_EQ(format_log_line(*c.line, c.format), c.want);
    }
}

TEST(Log, TextFromDataCannotBreakAStampedOrJsonLine) {
    // The hex escape ends at the bracket, which is no hex digit, so the text holds a single escape
    // character followed by "[2J".
    const LogLine line{LogLevel::Info, "two\nlines\x1b[2J\ttab", "", LogStamp{1, 0, 0}};
    // The line break, the tab and the escape character come out as visible backslash sequences,
    // which keeps one message on one line.
    EXPECT_EQ(format_log_line(line, LogFormat::Stamped), "f1 t=0.000 g=0.000 I two\\nlines\\x1b[2J\\ttab");
    const std::string jsonl = format_log_line(line, LogFormat::Jsonl);
    EXPECT_EQ(jsonl.find('\n'), std::string::npos);
    // Parsing has to give back the original text exactly, so the escaping loses nothing.
    EXPECT_EQ(nlohmann::json::parse(jsonl)["text"], line.text);
}

TEST(Log, FormatNamesRoundTripAndUnknownOnesAreRefused) {
    for (LogFormat f : {LogFormat::Plain, LogFormat::Stamped, LogFormat::Jsonl})
        EXPECT_EQ(log_format_from_name(log_format_name(f)), f);
    // An unknown name gives no value at all, not a default format.
    EXPECT_EQ(log_format_from_name("Stamped"), std::nullopt);
    EXPECT_EQ(log_format_from_name(""), std::nullopt);
}

TEST(Log, TheLogInUseStampsItsLinesWithItsClockAndWritesItsFile) {
    test::TempDir temp;
    const auto path = temp / "run.jsonl";
    CaptureSink capture;
    // The clock lambda reads this by reference for each line, so raising it to 8 changes the stamp
    // of the second line only.
    long long frame = 7;
    {
        Log run;
        std::string problem;
        ASSERT_TRUE(run.open_file(path.string(), LogFormat::Jsonl, problem)) << problem;
        run.set_clock([&] { return LogStamp{frame, 0.5, 0.25}; });
        // Until the end of this scope the log calls go through run, which adds its stamp and
        // writes its file. The capture made earlier still receives these lines. As use is declared
        // last, it ends before run is destroyed.
        Log::Use use(run);
        log::info("inside");
        frame = 8;
        log::warning("later");
    }
    log::info("outside");
    ASSERT_EQ(capture.lines().size(), 3u);
    ASSERT_TRUE(capture.lines()[0].stamp.has_value());
    EXPECT_EQ(capture.lines()[0].stamp->frame, 7);
    EXPECT_EQ(capture.lines()[1].stamp->frame, 8);
    EXPECT_FALSE(capture.lines()[2].stamp.has_value()) << "the process's own log has no clock";
    EXPECT_EQ(read_file(path),
              "{\"frame\":7,\"time\":0.5,\"game_time\":0.25,\"level\":\"info\",\"text\":\"inside\"}\n"
              "{\"frame\":8,\"time\":0.5,\"game_time\":0.25,\"level\":\"warning\",\"text\":\"later\"}\n");
}

TEST(Log, AFileThatCannotBeWrittenIsRefusedWithAReason) {
    test::TempDir temp;
    Log run;
    std::string problem;
    // The folders in this path do not exist, so the file cannot be created, and the reason has to
    // name it.
    EXPECT_FALSE(run.open_file((temp / "no" / "such" / "log.txt").string(), LogFormat::Plain, problem));
    EXPECT_NE(problem.find("log.txt"), std::string::npos) << problem;
}

}  // namespace
}  // namespace nw
