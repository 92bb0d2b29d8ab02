// The application: opening addresses (schemes, and the opener started without a shell) and
// data assets by name.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/services/application.h"
#include "support/temp_dir.h"

namespace nw::test {
namespace {

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rows are judged twice, by the return value of open_address and by the recorded addresses and
// errors, so an address that is refused but still recorded would fail.
TEST(Application, OpensHttpAndHttpsAddressesOnlyAndRefusesTheRestWithOneErrorEach) {
    struct Case {
        const char* address;
        bool opened;
        const char* why;
    };
    const Case cases[] = {
        {"https://store.example/app?id=nightward", true, "the store page"},
        {"HTTP://example.test/more", true, "the scheme is not case-sensitive"},
        {"javascript:alert(1)", false, "script"},
        {"file:///etc/passwd", false, "a local file"},
        {"ftp://example.test/file", false, "another protocol"},
        {"-https://example.test", false, "not an address: would read as an option of the opener"},
        {"https://", false, "no host"},
        {"https://example.test/a\nb", false, "a control character would split the log line and the address"},
        {"", false, "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The sink, the engine and the application are built anew for each row, so an address or
        // error of an earlier row can't be counted in this one.
        CaptureSink capture;
        Engine engine;
        Application& app = Application::instance(engine);
        EXPECT_EQ(app.open_address(c.address), c.opened);
        if (c.opened) {
            EXPECT_EQ(app.opened_addresses(), (std::vector<std::string>{c.address}));
            EXPECT_EQ(capture.count(LogLevel::Error), 0);
        } else {
            EXPECT_TRUE(app.opened_addresses().empty());
            // The first count checks the wording and the second that nothing else was reported, so
            // together they mean exactly one error and the right one.
            EXPECT_EQ(capture.count(LogLevel::Error, "Application: refused to open"), 1);
            EXPECT_EQ(capture.count(LogLevel::Error), 1);
        }
    }
}

TEST(Application, TheSystemsOwnOpenerGetsOnlyCheckedAddresses) {
    struct Case {
        const char* address;
        bool system_says;
        bool opened;
        const char* why;
    } cases[] = {
        {"https://store.example/app", true, true, "handed on as it is"},
        {"https://store.example/app", false, false, "the system could not open it: one error line"},
        {"file:///etc/passwd", true, false, "refused before the system sees it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CaptureSink capture;
        Engine engine;
        Application& app = Application::instance(engine);
        std::vector<std::string> handed;
        // Headless is turned off in the two tests that watch what is handed on to the system.
        app.settings().headless = false;
        // The lambda stands in for the system: it notes what it was given and answers with the
        // row's system_says, so a failed launch can be tested without starting anything.
        app.settings().open_url = [&](const std::string& a) {
            handed.push_back(a);
            return c.system_says;
        };
        EXPECT_EQ(app.open_address(c.address), c.opened);
        const bool checked = std::string_view(c.address).starts_with("https");
        // The second row tells the two failures apart: its address is handed on although opening
        // fails, while the file address of the third row must leave the list empty.
        EXPECT_EQ(handed, checked ? std::vector<std::string>{c.address} : std::vector<std::string>{});
        EXPECT_EQ(capture.count(LogLevel::Error), c.opened ? 0 : 1);
    }
}

TEST(Application, TheOpenerGetsTheAddressAsExactlyOneUnchangedArgumentWithoutAShell) {
    CaptureSink capture;
    TempDir dir;
    const auto out = dir / "argv.out";
    const auto opener = dir / "opener";
    // Writes its argument count, then each argument ending in a NUL byte.
    write_file(opener, "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '" +
                           out.string() + "'\n");
    // The script is started directly as a program, so it needs its execute bit before open_address
    // is called.
    ASSERT_EQ(::chmod(opener.c_str(), 0700), 0);

    Engine engine;
    Application& app = Application::instance(engine);
    app.settings().headless = false;
    app.settings().opener = opener.string();
    // The address is full of characters a shell would act on. Had one parsed it, the part in
    // backticks would have created the file "ran", which is looked for below.
    const std::string address = "https://x.test/a;b&c|d$(id)'\"`touch " + (dir / "ran").string() + "` *";
    ASSERT_TRUE(app.open_address(address));
    // The opener is a process of its own, so its output file may be read only after it has ended.
    app.wait_for_openers();

    // The expected bytes are the count 1, the address and one NUL. The NUL is built as a string of
    // length one because a "\0" literal would append nothing.
    EXPECT_EQ(read_file(out), "1\n" + address + std::string(1, '\0'));
    EXPECT_FALSE(std::filesystem::exists(dir / "ran")) << "nothing of the address was run";
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
    EXPECT_EQ(capture.count(LogLevel::Warning), 0);

    // Changing the setting on the same application also shows that the opener is looked up at each
    // call, not kept from the first.
    app.settings().opener = (dir / "no-such-opener").string();
    EXPECT_FALSE(app.open_address("https://x.test/"));
    EXPECT_EQ(capture.count(LogLevel::Error, "cannot run the opener"), 1);
}

TEST(Application, LoadsADataAssetByPlainNameOnly) {
    CaptureSink capture;
    TempDir dir;
    const auto resources = dir / "resources";
    std::filesystem::create_directory(resources);
    write_file(resources / "PlayerBank.json", R"({ "players": [ { "price": 50000 } ] })");
    write_file(resources / "Broken.json", "{ \"players\": [");
    write_file(dir / "x.json", "{}");  // where "../x" would lead
    Engine engine;
    Application& app = Application::instance(engine);
    app.settings().resources_dir = resources;

    auto bank = app.load_data_asset("PlayerBank");
    ASSERT_TRUE(bank);
    EXPECT_EQ((*bank)["players"][0]["price"], 50000);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);

    struct Case {
        std::string name;
        const char* error;
    };
    // The first three names fail on their dots and slashes before any file matters, even
    // "PlayerBank.json", which exists. The last two pass the name check and fail later, at the
    // lookup and at the parsing.
    const Case refused[] = {
        {"../x", "must be letters, digits"},
        {"/etc/passwd", "must be letters, digits"},
        {"PlayerBank.json", "must be letters, digits"},
        {"Missing", "there is no data asset 'Missing'"},
        {"Broken", "is not JSON"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // The sink is shared by the rows, so it is emptied to let each one start counting from
        // zero.
        capture.clear();
        EXPECT_FALSE(app.load_data_asset(c.name));
        EXPECT_EQ(capture.count(LogLevel::Error, c.error), 1);
        EXPECT_EQ(capture.count(LogLevel::Error), 1);
    }
}

}  // namespace
}  // namespace nw::test
