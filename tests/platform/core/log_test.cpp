// The diagnostic log's sinks.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace nw {
namespace {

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
        log::remove_sink(&file);
        log::info("after removal");
    }
    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.lines()[0].text, "ERROR: display_text is null!") << "the game's own texts pass unchanged";
    EXPECT_EQ(capture.texts(LogLevel::Warning), (std::vector<std::string>{"WARNING: unassigned door in doors_to_saveload"}));
    EXPECT_EQ(capture.count(LogLevel::Error, "broken"), 1);

    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(),
              "info: ERROR: display_text is null!\n"
              "warning: WARNING: unassigned door in doors_to_saveload\n"
              "error: broken\n");
}

}  // namespace
}  // namespace nw
