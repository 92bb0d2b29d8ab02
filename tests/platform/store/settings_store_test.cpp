/*
 * Runs SettingsStore against real SQLite files in a temporary folder, and against an in-memory
 * database where no file is needed. Most tests follow one path: write through one store, commit it
 * or let its destructor do so, then open a second store on the same path to see what reached the
 * file. Others first damage, lock or protect the file with raw bytes, plain SQL or permissions,
 * and then check the access mode, the single log line and that the user's data survived. Crashes
 * are tested with child processes that are killed, including a separate writer program that
 * reports each committed frame through a pipe.
 */
#include "platform/store/settings_store.h"

#include "platform/core/log.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef NW_STORE_WRITER
#error "Define NW_STORE_WRITER as the path of the store_writer program (tests/platform/store/store_writer_main.cpp)"
#endif

namespace nw {
namespace {

namespace fs = std::filesystem;

// Reading in binary keeps the byte-for-byte comparisons exact. A file that can't be opened gives
// an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// store opens it.
void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The mask drops the file type and keeps the nine permission bits, so results compare directly
// with values such as 0600.
mode_t permissions(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Runs SQL on the file directly, as someone editing it by hand (or another process) would.
void run_sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closing the last connection lets SQLite fold its log into the main file, which tests that
    // compare that file's bytes afterwards rely on.
    sqlite3_close(db);
}

class SettingsStoreFileTest : public ::testing::Test {
protected:
    std::string path() const { return (dir_ / "progress.db").string(); }

    // Files the store moved aside, without their -wal and -shm companions.
    std::vector<fs::path> aside_files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // The companions keep the same prefix and add their suffix at the end, so without the
            // suffix checks one damaged store could count as three.
            if (name.starts_with("progress.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                found.push_back(entry.path());
        }
        return found;
    }

    test::TempDir temp_;
    // This refers into temp_, so it has to be declared after it.
    const fs::path& dir_ = temp_.path();
};

// The keys differ only in case, in a space at either end or in being empty, so trimming or folding
// them would make two collide. The values include both ends of the int range.
TEST_F(SettingsStoreFileTest, ReopenKeepsEveryValueUnderItsExactKey) {
    const std::vector<std::pair<std::string, int>> entries = {
        {"volume", 7},      {"Volume", 8}, {"volume ", 9},          {" volume", 10},
        {"", 11},           {"ключ", -1},  {"best time", INT_MAX}, {"sensitivity", INT_MIN},
    };
    {
        SettingsStore store(path());
        for (const auto& [key, value] : entries) store.set_int(key, value);
    }  // no commit(): closing the store commits
    SettingsStore reopened(path());
    // The default 12345 is none of the stored values, so a lost key can't pass as a found one.
    for (const auto& [key, value] : entries) EXPECT_EQ(reopened.get_int(key, 12345), value) << "key '" << key << "'";
    EXPECT_FALSE(reopened.has_key("VOLUME"));
}

TEST(SettingsStore, MissingKeyReadsZeroOrTheGivenDefault) {
    SettingsStore store(":memory:");
    EXPECT_EQ(store.get_int("missing"), 0);
    EXPECT_EQ(store.get_int("missing", -5), -5);
    EXPECT_FALSE(store.has_key("missing"));

    store.set_int("zero", 0);  // a stored 0 is a value, not a missing key
    EXPECT_TRUE(store.has_key("zero"));
    EXPECT_EQ(store.get_int("zero", -5), 0);
}

TEST_F(SettingsStoreFileTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
    {
        SettingsStore store(path());
        store.set_int("a", 1);
        store.set_int("b", 2);
        store.set_int("c", 3);
        // Committing here makes the later delete_key work against a row already in the file
        // instead of a write still pending.
        store.commit();
        store.delete_key("a");
        EXPECT_FALSE(store.has_key("a"));
        EXPECT_EQ(store.get_int("a", -1), -1);
        EXPECT_TRUE(store.has_key("b"));
    }
    {
        SettingsStore store(path());
        EXPECT_FALSE(store.has_key("a"));
        EXPECT_EQ(store.get_int("b"), 2);
        EXPECT_EQ(store.get_int("c"), 3);
        // Nothing commits this explicitly; the store's destructor does at the end of the block,
        // and the third store checks the result.
        store.delete_all();
        EXPECT_FALSE(store.has_key("b"));
        EXPECT_FALSE(store.has_key("c"));
    }
    SettingsStore store(path());
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(store.has_key(key)) << key;
}

TEST(SettingsStore, WritesAreVisibleBeforeCommit) {
    SettingsStore store(":memory:");
    store.set_int("lamp", 3);
    EXPECT_EQ(store.get_int("lamp"), 3);
    EXPECT_TRUE(store.has_pending_writes());
    store.commit();
    EXPECT_FALSE(store.has_pending_writes());
    EXPECT_EQ(store.get_int("lamp"), 3);

    store.set_int("lamp", 3);  // unchanged: the frame has nothing to write
    EXPECT_FALSE(store.has_pending_writes());
}

TEST_F(SettingsStoreFileTest, UncommittedWritesAreLostWhenTheProcessDies) {
    // The statement runs in a child process. SIGKILL can't be caught, so the store's destructor,
    // which would commit, never runs there, and the parent then reads what the child left behind.
    EXPECT_EXIT(
        {
            SettingsStore store(path());
            store.set_int("saved", 1);
            store.commit();
            store.set_int("unsaved", 2);
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    SettingsStore reopened(path());
    EXPECT_EQ(reopened.get_int("saved"), 1);
    EXPECT_FALSE(reopened.has_key("unsaved"));
}

TEST_F(SettingsStoreFileTest, FrameReachesTheFileWholeAndInOrder) {
    SettingsStore store(path());
    store.set_int("old", 1);
    store.commit();

    // Only replaying these in order gives the expected result. delete_all removes "old" and "gone"
    // but not "door", which is set after it; "lamp" ends at 5 because its last write follows its
    // delete; "cellar" ends absent.
    store.set_int("gone", 2);
    store.delete_all();
    store.set_int("door", 3);
    store.set_int("lamp", 4);
    store.delete_key("lamp");
    store.set_int("lamp", 5);
    store.set_int("cellar", 6);
    store.delete_key("cellar");
    {
        SettingsStore reader(path());  // another reader sees the last commit only
        EXPECT_TRUE(reader.has_key("old"));
        EXPECT_FALSE(reader.has_key("door"));
    }
    store.commit();

    SettingsStore reader(path());
    EXPECT_FALSE(reader.has_key("old"));
    EXPECT_FALSE(reader.has_key("gone"));
    EXPECT_EQ(reader.get_int("door"), 3);
    EXPECT_EQ(reader.get_int("lamp"), 5);
    EXPECT_FALSE(reader.has_key("cellar"));
}

TEST_F(SettingsStoreFileTest, CommitWhileTheFileIsLockedKeepsTheWritesForLater) {
    SettingsStore store(path());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything. The store was
    // opened before it, so only its commit meets the lock.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store.set_int("candle", 9);
    {
        CaptureSink capture;
        store.commit();  // waits out the busy timeout, then gives up for now
        EXPECT_EQ(capture.count(LogLevel::Error), 1);
        EXPECT_EQ(capture.count(LogLevel::Error, "commit failed"), 1);
    }
    // A failed commit must not drop the batch: it stays pending, and reads still see 9 although
    // the file doesn't hold it.
    EXPECT_TRUE(store.has_pending_writes());
    EXPECT_EQ(store.get_int("candle"), 9);

    // Ending the other transaction frees the lock, so the next commit can write the same batch.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store.commit();
    EXPECT_FALSE(store.has_pending_writes());
    // A second store has no pending writes of the first, so this value can only come from the
    // file.
    EXPECT_EQ(SettingsStore(path()).get_int("candle"), 9);
}

TEST_F(SettingsStoreFileTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Damage {
        const char* name;
        std::function<void(const std::string& path)> apply;
    };
    // The first two kinds have no valid header at all. The third leaves the first page intact and
    // spoils the second, so looking at the header alone would not find it.
    const std::vector<Damage> damages = {
        {"text",
         [](const std::string& path) {
             std::string text;
             for (int i = 0; i < 200; ++i) text += "this is not a database\n";
             write_file(path, text);
         }},
        {"random bytes",
         [](const std::string& path) {
             // A fixed seed gives the same bytes in every run, so a failure can be repeated.
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& byte : bytes) byte = static_cast<char>(random());
             write_file(path, bytes);
         }},
        {"damaged page",
         [](const std::string& path) {
             {
                 SettingsStore store(path);
                 // 500 rows make the file larger than one page, so there is a second page to
                 // spoil. The block closes the store first, so that the bytes read next are
                 // complete.
                 for (int i = 0; i < 500; ++i) store.set_int(fmt::format("key_{:03}", i), i);
             }
             std::string bytes = read_file(path);
             ASSERT_GE(bytes.size(), 8192u);
             bytes.replace(4096, 4096, 4096, 'Z');  // page 2: the table's root
             write_file(path, bytes);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // The folder is emptied between rows, otherwise a file set aside for an earlier kind of
        // damage would be counted again.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        damage.apply(path());
        const std::string garbage = read_file(path());

        CaptureSink capture;
        {
            SettingsStore store(path());
            const std::vector<fs::path> aside = aside_files();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(capture.count(LogLevel::Error), 1);
            // The new name begins with the old path, so the space after it makes sure that the
            // original path is named by itself as well.
            EXPECT_EQ(capture.count(LogLevel::Error, path() + " "), 1);
            EXPECT_EQ(capture.count(LogLevel::Error, aside[0].string()), 1);
            // "progress.db.corrupt-" is 20 characters long, so the search starts right behind it
            // and accepts only digits from there on.
            EXPECT_TRUE(aside[0].filename().string().find_first_not_of("0123456789", 20) == std::string::npos)
                << aside[0];
            EXPECT_EQ(read_file(aside[0]), garbage);
            EXPECT_FALSE(store.has_key("key_000"));
            store.set_int("fresh", 1);
        }
        // The new file at the old path is a working store.
        capture.clear();
        EXPECT_EQ(SettingsStore(path()).get_int("fresh"), 1);
        EXPECT_EQ(capture.count(LogLevel::Error), 0);
    }
}

TEST_F(SettingsStoreFileTest, StoredValueThatIsNoIntReadsAsTheDefaultWithOneWarning) {
    // The temporary store is destroyed at the end of the statement and so has committed and closed
    // before the SQL below touches the file.
    SettingsStore(path()).set_int("plain", 5);
    // 3000000000 lies above INT_MAX, -2147483649 is one below INT_MIN, and SQLite keeps 'seven' as
    // text even in an INTEGER column. None of them fits an int.
    run_sql(path(), "INSERT INTO ints VALUES ('huge', 3000000000), ('tiny', -2147483649), ('word', 'seven')");
    {
        CaptureSink capture;
        SettingsStore store(path());
        for (const char* key : {"huge", "tiny", "word"}) {
            EXPECT_EQ(store.get_int(key, 42), 42) << key;
            EXPECT_EQ(store.get_int(key, 42), 42) << key;
            EXPECT_FALSE(store.has_key(key)) << key;
            // Two reads and a has_key came before this, so a count of one means that the warning
            // is given once per key and not at each read.
            EXPECT_EQ(capture.count(LogLevel::Warning, fmt::format("'{}'", key)), 1) << key;
        }
        EXPECT_EQ(capture.count(LogLevel::Warning), 3);
        EXPECT_EQ(capture.count(LogLevel::Error), 0);
        EXPECT_EQ(store.get_int("plain"), 5);

        store.set_int("huge", 1);  // writing the key replaces the bad row...
        store.delete_key("tiny");  // ...and so does deleting it
    }
    CaptureSink capture;
    SettingsStore store(path());
    EXPECT_EQ(store.get_int("huge"), 1);
    EXPECT_EQ(capture.count(LogLevel::Warning, "'huge'"), 0);
    EXPECT_EQ(capture.count(LogLevel::Warning, "'tiny'"), 0);
    // Nobody wrote "word", so its bad row is still in the file and a newly opened store warns
    // about it again.
    EXPECT_EQ(capture.count(LogLevel::Warning, "'word'"), 1);
}

TEST_F(SettingsStoreFileTest, FilesAreReadableByTheOwnerOnly) {
    const mode_t saved = ::umask(0);  // the loosest umask: only the store's own care protects the files
    {
        SettingsStore store(path());
        store.set_int("x", 1);
        store.commit();
        EXPECT_EQ(permissions(path()), 0600u);
        // SQLite keeps these companions beside the file while a store in WAL mode is open, so they
        // are checked before the block ends. The mask 077 looks only at the bits of the group and
        // of others.
        for (const char* suffix : {"-wal", "-shm"}) {
            ASSERT_TRUE(fs::exists(path() + suffix)) << suffix;
            EXPECT_EQ(permissions(path() + suffix) & 077, 0u) << suffix;
        }
    }
    // umask returns the mask it replaces, so this one call both puts the old mask back and shows
    // that it was still 0.
    EXPECT_EQ(::umask(saved), 0u) << "the store must restore the umask it narrowed";
}

class SettingsStoreDefaultPathTest : public SettingsStoreFileTest {
protected:
    static constexpr const char* variables[] = {"NIGHTWARD_STORE", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        SettingsStoreFileTest::SetUp();
        for (const char* name : variables) {
            // The pointer from getenv may stop being valid once the environment changes, so the
            // text is copied. An unset variable is kept apart from an empty one, since the two are
            // restored differently.
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // The environment belongs to the whole process, so each variable goes back to what it was,
        // or is unset again, before another test runs.
        for (const auto& [name, value] : saved_) set(name, value);
        SettingsStoreFileTest::TearDown();
    }
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SettingsStoreDefaultPathTest, FollowsTheEnvironmentAndCreatesPrivateFolders) {
    using Env = std::optional<std::string>;
    struct Case {
        Env store, data_home, home;
        std::string expected;  // relative to the test folder; ":memory:" stays as is
    };
    // The rows give the order of choice: the store's own variable, then the data folder, then the
    // home folder, and memory with one error when none is set. An empty variable counts as unset,
    // and a relative data folder is passed over.
    const std::vector<Case> cases = {
        {"custom/own.db", "data", "home", "custom/own.db"},
        {std::nullopt, "data", "home", "data/nightward/progress.db"},
        {"", "data", "home", "data/nightward/progress.db"},
        {std::nullopt, std::nullopt, "home", "home/.local/share/nightward/progress.db"},
        {std::nullopt, "relative/data", "home", "home/.local/share/nightward/progress.db"},
        {std::nullopt, std::nullopt, std::nullopt, ":memory:"},
    };
    const auto in_dir = [&](const Env& value) -> Env {
        // Unset and empty values must stay as they are, and the word "relative" marks the one path
        // that has to reach the store without being made absolute.
        if (!value || value->empty() || value->starts_with("relative")) return value;
        return (dir_ / *value).string();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        set("NIGHTWARD_STORE", in_dir(c.store));
        set("XDG_DATA_HOME", in_dir(c.data_home));
        set("HOME", in_dir(c.home));
        CaptureSink capture;
        const std::string path = SettingsStore::default_path();
        if (c.expected == ":memory:") {
            EXPECT_EQ(path, ":memory:");
            EXPECT_EQ(capture.count(LogLevel::Error), 1);
            continue;
        }
        EXPECT_EQ(path, (dir_ / c.expected).string());
        EXPECT_EQ(capture.count(LogLevel::Error), 0);
        // No store is opened in this test, so default_path itself must have made the folders.
        ASSERT_TRUE(fs::is_directory(fs::path(path).parent_path()));
        // The walk goes up from the file's folder and stops at the test folder, which it doesn't
        // check. For the home rows it covers "nightward", "share", ".local" and "home".
        for (fs::path folder = fs::path(path).parent_path(); folder != dir_; folder = folder.parent_path())
            EXPECT_EQ(permissions(folder), 0700u) << folder;
    }
}

// --- The kill test ---------------------------------------------------------------------------

struct WriterRun {
    int last_reported = 0;  // the last frame the writer said it committed; 0 if none
    int status = 0;         // from waitpid
};

// Collects the writer's report lines and remembers the last complete one.
struct ReportReader {
    int fd;
    // Holds the bytes after the last newline, because a read may end in the middle of a number:
    // "12\n1" followed by "3\n" has to give 12 and then 13.
    std::string partial;
    int last = 0;

    // Waits up to `timeout` for output; false once the writer's end is closed.
    bool read_some(std::chrono::microseconds timeout) {
        pollfd ready{fd, POLLIN, 0};
        const auto us = std::max<long long>(0, timeout.count());
        // Splits the time into seconds and nanoseconds: 1500000 microseconds become 1 and
        // 500000000. A deadline already past was raised to 0 above and so polls without waiting.
        const timespec wait{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
        // True means that the pipe is still open, not that anything was read; a timeout also ends
        // here.
        if (::ppoll(&ready, 1, &wait, nullptr) <= 0) return true;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read of 0 bytes is the end of the pipe, which comes once no process holds its write
        // end any more.
        if (n <= 0) return false;
        partial.append(buffer, static_cast<std::size_t>(n));
        // One read can bring several reports. They are taken off in order, so the newest complete
        // one remains in last.
        for (auto end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
            last = std::stoi(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
        return true;
    }
};

// Starts the writer on `path` and SIGKILLs it `delay` after it starts (or after its first report).
WriterRun run_writer_and_kill(const std::string& path, std::chrono::microseconds delay, bool after_first_report) {
    using clock = std::chrono::steady_clock;
    int fds[2];
    // Both ends close on exec, so the writer doesn't inherit the reading end. On failure the empty
    // result has status 0, which is not a death by signal, so the caller's assertion fails.
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    // execv takes pointers to writable characters, so the arguments live in strings of their own.
    // They are built before the fork, which leaves the child only system calls to make.
    std::string program = NW_STORE_WRITER;
    std::string path_arg = path;
    std::string fd_arg = std::to_string(fds[1]);
    char* argv[] = {program.data(), path_arg.data(), fd_arg.data(), nullptr};

    const pid_t pid = ::fork();
    // If the exec fails the child exits with 127. That is an ordinary exit, so the test reports it
    // instead of taking it for a kill.
    if (pid == 0) {
        ::fcntl(fds[1], F_SETFD, 0);  // the writer keeps its end of the pipe across exec
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its copy of the write end by now. While it stayed open, the reader
    // would never see the end of the pipe and the draining loop below would not stop.
    ReportReader reader{fds[0], {}, 0};
    if (after_first_report) {
        // The limit keeps a writer that never reports from hanging the suite.
        const auto give_up = clock::now() + std::chrono::seconds(10);
        while (reader.last == 0 && clock::now() < give_up && reader.read_some(std::chrono::milliseconds(10))) {
        }
    }
    const auto kill_at = clock::now() + delay;
    // The delay is spent reading instead of sleeping, so the pipe can't fill up and block the
    // writer. If the writer closes its end early, the wait stops.
    for (auto now = clock::now(); now < kill_at; now = clock::now())
        if (!reader.read_some(std::chrono::duration_cast<std::chrono::microseconds>(kill_at - now))) break;
    ::kill(pid, SIGKILL);
    WriterRun run;
    ::waitpid(pid, &run.status, 0);
    // The writer is dead, so its end of the pipe is closed: the loop takes the reports that are
    // left and then meets the end.
    while (reader.read_some(std::chrono::seconds(1))) {
    }  // what the writer reported before it died is still in the pipe
    ::close(fds[0]);
    run.last_reported = reader.last;
    return run;
}

// A frame counts as whole when the ten keys "a" to "j" hold the same number. The file is never
// reset, so each run opens what the last kill left and the numbers may only grow.
TEST_F(SettingsStoreFileTest, KilledWriterLeavesOnlyWholeFrames) {
    const unsigned seed = std::random_device{}();
    // The random seed is shown with any failure, so the same sequence of delays can be drawn
    // again.
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Kills land between 0 and 15 milliseconds after the chosen starting moment.
    std::uniform_int_distribution<int> delay_us(0, 15000);
    const std::string keys = "abcdefghij";

    // 80 kills in the suite; scripts/store-torture runs the long form through NW_STORE_KILLS.
    const char* kills_setting = std::getenv("NW_STORE_KILLS");
    // atoi gives 0 for text that is no number, and the lower bound turns that into one run so that
    // the loop is never skipped.
    const int kills = kills_setting ? std::max(1, std::atoi(kills_setting)) : 80;
    int stored = 0;  // the frame found in the file after the previous kill
    for (int run = 0; run < kills; ++run) {
        SCOPED_TRACE(::testing::Message() << "run " << run);
        // Half the kills land anywhere from start-up on, half while frames are being written.
        const bool after_first_report = run % 2 == 1;
        const WriterRun writer =
            run_writer_and_kill(path(), std::chrono::microseconds(delay_us(random)), after_first_report);
        ASSERT_TRUE(WIFSIGNALED(writer.status) && WTERMSIG(writer.status) == SIGKILL)
            << "the writer ended by itself, status " << writer.status;

        CaptureSink capture;
        // Opening the store recovers whatever the kill interrupted. It closes at the end of the
        // pass, before the next writer starts.
        SettingsStore store(path());
        EXPECT_EQ(capture.count(LogLevel::Error), 0);
        // A writer killed before its first commit leaves no keys, so all ten read 0 and still
        // agree.
        const int first = store.get_int("a", 0);
        for (char key : keys) ASSERT_EQ(store.get_int(std::string(1, key), 0), first) << "key " << key;
        // Every reported frame was committed; at most one more was committed but not yet reported.
        const int floor = std::max(stored, writer.last_reported);
        // With 40 stored before and 42 reported, the file must hold 42 or 43. If the writer died
        // before reporting anything, the floor stays at 40 and 40 or 41 is accepted.
        ASSERT_GE(first, floor);
        ASSERT_LE(first, floor + 1);
        stored = first;
    }
    // Without this, a writer that never got as far as a commit would pass every check above with
    // zeros.
    EXPECT_GT(stored, 0) << "the writer never committed a frame";
}


// Every message the store writes is one line and names a real reason.
void expect_one_line_messages(const CaptureSink& capture) {
    for (const LogLine& line : capture.lines()) {
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
        // "not an error" is SQLite's text for its OK code, so finding it means that a message was
        // built when no error was set.
        EXPECT_EQ(line.text.find("not an error"), std::string::npos) << line.text;
    }
}

TEST_F(SettingsStoreFileTest, SpecialFilesAreRefusedAndLeftAlone) {
    const fs::path fifo = dir_ / "fifo";
    // A plain open of a FIFO for reading waits until someone writes, so a store that simply opened
    // it could hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    const fs::path socket_path = dir_ / "socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    // Binding is what creates the socket file; the descriptor stays open until all the cases are
    // done.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A link to the machine's null device: were the store to replace what it names, only the
    // link would go, never /dev/null itself.
    const fs::path device = dir_ / "device";
    fs::create_symlink("/dev/null", device);

    const std::vector<std::pair<fs::path, const char*>> cases = {
        {fifo, "a FIFO"}, {folder, "a folder"}, {socket_path, "a socket"}, {device, "a device"}};
    for (const auto& [target, kind] : cases) {
        SCOPED_TRACE(target.string());
        struct stat before {};
        // lstat looks at the link itself and not at what it names, so a link replaced by a file
        // would be noticed.
        ASSERT_EQ(::lstat(target.c_str(), &before), 0);
        CaptureSink capture;
        {
            SettingsStore store(target.string());
            EXPECT_EQ(store.access(), SettingsStore::Access::Unsaved);
            store.set_int("x", 1);
            EXPECT_EQ(store.get_int("x"), 1);  // the game goes on in memory
        }
        EXPECT_EQ(capture.count(LogLevel::Error, kind), 1);
        EXPECT_EQ(capture.count(LogLevel::Error), 1);
        expect_one_line_messages(capture);
        struct stat after {};
        ASSERT_EQ(::lstat(target.c_str(), &after), 0);
        // The same inode and mode mean that the entry was neither made anew nor given other
        // permissions, also not while the store was closing.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_TRUE(aside_files().empty());
    }
    ::close(listener);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(SettingsStoreFileTest, DamagedStoreIsSetAsideByteForByteWithItsLog) {
    {
        SettingsStore store(path());
        for (int i = 0; i < 300; ++i) store.set_int(fmt::format("key_{:03}", i), i);
    }
    ASSERT_TRUE(fs::exists(path()));
    std::string bytes = read_file(path());
    // The file has at least two pages, so after the first 100 bytes are spoiled there is still
    // real data behind them that is worth keeping.
    ASSERT_GE(bytes.size(), 8192u);
    bytes.replace(0, 100, 100, 'Q');  // the header: not a database any more
    write_file(path(), bytes);
    // A leftover log of the damaged file goes aside with it, unread and unchanged.
    const std::string wal = "a log that belongs to the damaged file";
    write_file(path() + "-wal", wal);

    CaptureSink capture;
    {
        SettingsStore store(path());
        // The damaged file is out of the way, so the store works normally on a new and empty one.
        EXPECT_EQ(store.access(), SettingsStore::Access::ReadWrite);
        EXPECT_FALSE(store.has_key("key_000"));
    }
    const std::vector<fs::path> aside = aside_files();
    ASSERT_EQ(aside.size(), 1u);
    // Equal bytes show that the store changed nothing in the file before moving it.
    EXPECT_EQ(read_file(aside[0]), bytes);
    EXPECT_EQ(read_file(aside[0].string() + "-wal"), wal);
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
    expect_one_line_messages(capture);
}

TEST_F(SettingsStoreFileTest, NewerSchemaIsReadOnlyAndNeverOverwritten) {
    SettingsStore(path()).set_int("Currency", 4000);
    // The number only has to be higher than the store's own schema_version. run_sql closes the
    // file, so the bytes read next are final.
    run_sql(path(), "PRAGMA user_version = 7");
    const std::string before = read_file(path());
    CaptureSink capture;
    {
        SettingsStore store(path());
        EXPECT_EQ(store.access(), SettingsStore::Access::ReadOnly);
        EXPECT_EQ(store.get_int("Currency"), 4000);
        store.set_int("Currency", 1);
        store.delete_all();
        // The commit must leave the file alone and still report no error.
        store.commit();
        // The last of the session's writes was delete_all, so the key is missing and reads 0,
        // neither 1 nor the 4000 in the file.
        EXPECT_EQ(store.get_int("Currency"), 0);  // the session sees its own writes
    }
    // The store has been destroyed by now, so this also covers what its closing might have
    // written.
    EXPECT_EQ(read_file(path()), before);
    EXPECT_EQ(capture.count(LogLevel::Warning, "newer version"), 1);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
    expect_one_line_messages(capture);
    EXPECT_TRUE(aside_files().empty());
}

TEST_F(SettingsStoreFileTest, StoreFromBeforeVersioningIsMigratedAndKept) {
    // The table is made without setting user_version, which SQLite then reads as 0, the mark of a
    // file that has not been versioned.
    run_sql(path(), "CREATE TABLE ints(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
                    "INSERT INTO ints VALUES ('ModeUnlock', 2)");
    {
        SettingsStore store(path());
        EXPECT_EQ(store.access(), SettingsStore::Access::ReadWrite);
        EXPECT_EQ(store.get_int("ModeUnlock"), 2);
    }
    sqlite3* db = nullptr;
    // The version is read with plain SQLite, so it is the one in the file and not what the store
    // believes.
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), SettingsStore::schema_version);
    // The statement has to be finalized first, because sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(SettingsStoreFileTest, AdoptedEmptyFileBecomesOwnerOnly) {
    const mode_t saved = ::umask(0);
    // SQLite takes an empty file for an empty database, so the store should adopt it and not set
    // it aside. Mode 0644 lets others read it, which the store has to narrow.
    write_file(path(), "");
    ::chmod(path().c_str(), 0644);
    ::umask(saved);
    SettingsStore store(path());
    EXPECT_EQ(store.access(), SettingsStore::Access::ReadWrite);
    EXPECT_EQ(permissions(path()), 0600u);
}

// Runs `check` in a child process that may not write the store (as root, by becoming nobody,
// since root may write any file); returns the child's exit code.
int run_without_write_permission(const std::function<int()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is given up before the user, since a process that is no longer root couldn't
        // change it. Exit code 90 marks a failure here, apart from the codes of the check.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 99 stands for a child that didn't exit normally, for example after a crash.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(SettingsStoreFileTest, ReadOnlyStoreIsPlayedAndKept) {
    {
        SettingsStore store(path());
        store.set_int("Currency", 1500);
        store.set_int("ModeUnlock", 1);
    }
    struct Case {
        const char* name;
        mode_t file_mode;
        mode_t folder_mode;
    };
    // The two cases block writing in different places. In the first the file itself is protected;
    // in the second the file may be written, but SQLite can't create its companions in the folder.
    for (const Case& c : {Case{"read-only file", 0444, 0755}, Case{"read-only folder", 0666, 0555}}) {
        SCOPED_TRACE(c.name);
        ::chmod(path().c_str(), c.file_mode);
        ::chmod(dir_.c_str(), c.folder_mode);
        const std::string before = read_file(path());
        // A failed expectation in the child would not reach the parent's results, so each step
        // returns its own number. The store is destroyed when the lambda returns, so its closing
        // is tested too.
        const int code = run_without_write_permission([&] {
            CaptureSink capture;
            SettingsStore store(path());
            if (store.access() != SettingsStore::Access::ReadOnly) return 1;
            if (store.get_int("Currency") != 1500 || store.get_int("ModeUnlock") != 1) return 2;
            store.set_int("Currency", 2500);  // play goes on with the value in memory
            store.commit();
            if (store.get_int("Currency") != 2500) return 3;
            if (capture.count(LogLevel::Warning, "read-only") != 1 || capture.count(LogLevel::Error) != 0) return 4;
            return 0;
        });
        ::chmod(dir_.c_str(), 0700);
        ::chmod(path().c_str(), 0600);
        EXPECT_EQ(code, 0);
        // The child set 2500 and committed, so equal bytes prove that none of it reached the file.
        EXPECT_EQ(read_file(path()), before);
        EXPECT_TRUE(aside_files().empty());
    }
    EXPECT_EQ(SettingsStore(path()).get_int("Currency"), 1500);
}

TEST_F(SettingsStoreFileTest, DamagedCopiesNeverCrashAndAreReadOrSetAside) {
    {
        SettingsStore store(path());
        for (int i = 0; i < 200; ++i) store.set_int(fmt::format("level {:03}", i), i);
    }
    const std::string original = read_file(path());
    // The fixed seed makes copy n carry the same damage in each run, so a number from the trace is
    // enough to repeat a failure.
    std::mt19937 random(12345);
    const fs::path copy = dir_ / "copy.db";
    for (int n = 0; n < 300; ++n) {
        std::string bytes = original;
        switch (n % 3) {
            case 0:  // flipped bytes
                // The value lies between 1 and 255 and never is 0, so each XOR really changes the
                // byte it hits.
                for (int i = 0; i < 8; ++i) bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
                break;
            // The new length runs from 0 to one less than the old, so the copy is always shorter
            // and may be empty.
            case 1: bytes.resize(random() % bytes.size()); break;  // truncated
            case 2: {  // a zeroed run
                const std::size_t at = random() % bytes.size();
                // The run is 1 to 2048 bytes long and is cut at the end of the file, so the size
                // stays the same.
                const std::size_t length = std::min<std::size_t>(bytes.size() - at, 1 + random() % 2048);
                bytes.replace(at, length, length, '\0');
                break;
            }
        }
        SCOPED_TRACE(::testing::Message() << "copy " << n << ", damage " << n % 3);
        // The prefix also matches the companions and the files set aside by the previous pass,
        // whose store is already closed. A leftover log would otherwise be taken for part of the
        // new copy.
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().starts_with("copy.db")) fs::remove(entry.path());
        write_file(copy, bytes);
        CaptureSink capture;
        SettingsStore store(copy.string());
        // Whatever it kept reads as integers under the stored keys; the game can write on.
        for (int i = 0; i < 200; i += 37) {
            const int value = store.get_int(fmt::format("level {:03}", i), -1);
            // A value that survived has to be the number in its key; -1, the default given above,
            // stands for one that was lost.
            EXPECT_TRUE(value == i || value == -1 || !store.has_key(fmt::format("level {:03}", i)));
        }
        store.set_int("after", 1);
        store.commit();
        // No error means that the copy could be read, one that it was set aside; a second would
        // mean that one damage was reported twice.
        EXPECT_LE(capture.count(LogLevel::Error), 1);
        expect_one_line_messages(capture);
    }
}

}  // namespace
}  // namespace nw
