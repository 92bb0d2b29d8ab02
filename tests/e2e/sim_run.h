#pragma once
// Runs `nightward` (`sim` on the shipped content, or any subcommand) with stdout and stderr
// captured in files under a scratch folder, and reads the JSON it writes.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace nw::test {

struct SimRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

inline std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The parsed document, or a discarded value when the file is missing or not JSON.
inline nlohmann::json read_json(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false, true);
}

// `nightward` with these arguments, as they are (no shell between).
inline SimRun run_nightward(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    std::vector<std::string> argv_strings{NW_BINARY};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const std::filesystem::path out = scratch / "out.txt", err = scratch / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    SimRun r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = read_text(out);
    r.err = read_text(err);
    return r;
}

// `nightward sim` on the shipped content.
inline SimRun run_sim(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    std::vector<std::string> all{"sim", "--content", NW_CONTENT_DIR};
    all.insert(all.end(), args.begin(), args.end());
    return run_nightward(all, scratch);
}

}  // namespace nw::test
