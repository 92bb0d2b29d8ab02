// The golden run: the Archive demo, played by its scripted input with a fixed seed on a fresh
// store, must give exactly the log and the final snapshot it gave before. Their hashes are in
// tests/data/golden/archive.txt. A change that alters them on purpose (a new log line, a
// mended behaviour) updates that file with the two hashes this test prints, and its commit
// says why the run changed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "run_hash.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}


// Runs the command with stdout and stderr going to files; returns the exit code.
int run(std::vector<std::string> args, const fs::path& out, const fs::path& err) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), NW_BINARY);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, NW_BINARY, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "name hash" lines.
std::map<std::string, std::string> read_hashes(const fs::path& path) {
    std::map<std::string, std::string> hashes;
    std::ifstream in(path);
    for (std::string name, hash; in >> name >> hash;) hashes[name] = hash;
    return hashes;
}

TEST(GoldenRun, TheArchiveDemoGivesTheSameLogAndFinalSnapshot) {
    const nw::test::TempDir dir;
    const fs::path& tmp = dir.path();
    const fs::path content = NW_CONTENT_DIR;
    const int code = run({"sim", "--content", content.string(), "--scene", "Archive", "--input",
                          (content / "input" / "archive.json").string(), "--frames", "1020", "--seed", "7", "--store",
                          (tmp / "store.db").string(), "--snapshot", "1020", "--snapshot-out",
                          (tmp / "snapshot.json").string()},
                         tmp / "out.txt", tmp / "err.txt");
    ASSERT_EQ(code, 0) << read_all(tmp / "err.txt");
    const std::string log = read_all(tmp / "out.txt") + read_all(tmp / "err.txt");
    const std::string snapshot = read_all(tmp / "snapshot.json");
    ASSERT_FALSE(log.empty());
    ASSERT_FALSE(snapshot.empty());

    const std::map<std::string, std::string> now = {{"log", fnv1a(log)}, {"snapshot", fnv1a(snapshot)}};
    const fs::path golden = fs::path(NW_TEST_DATA_DIR) / "golden" / "archive.txt";
    EXPECT_EQ(read_hashes(golden), now) << "The Archive run changed. If that is meant, put these lines in "
                                        << golden.string() << " and say why in the commit:\nlog "
                                        << now.at("log") << "\nsnapshot " << now.at("snapshot") << "\n--- log\n"
                                        << log;
}

}  // namespace
