#pragma once
// Runs the built `nightward` binary with stdout, stderr and the exit code captured separately,
// on small content folders under tests/data/cli/. Shared by the e2e test files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

extern char** environ;

namespace nw::test {

namespace fs = std::filesystem;
using json = nlohmann::json;

inline const fs::path data_dir = fs::path(NW_TEST_DATA_DIR) / "cli";
inline const std::string good = (data_dir / "good").string();
inline const std::string broken = (data_dir / "broken").string();
inline const std::string yard_input = (data_dir / "inputs" / "yard.json").string();

struct Outcome {
    int exit_code = -1;
    std::string out;
    std::string err;
};

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Variables to set (a value) or to remove (nullopt) in the child's environment.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

class Cli : public ::testing::Test {
protected:
    // Runs the binary. The child never touches the player's store or picks up a content folder
    // from the caller's environment unless the test says so. With `one_pipe` its stdout and
    // stderr are one pipe, as in `2>&1 | less`, and everything lands in `out`.
    Outcome run(const std::vector<std::string>& args, EnvChanges env = {}, bool one_pipe = false) const {
        env.try_emplace("NIGHTWARD_STORE", (tmp / "unexpected-store.db").string());
        env.try_emplace("NIGHTWARD_CONTENT", std::nullopt);
        std::vector<std::string> env_strings;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (!env.contains(entry.substr(0, entry.find('=')))) env_strings.push_back(entry);
        }
        for (const auto& [name, value] : env)
            if (value) env_strings.push_back(name + "=" + *value);

        std::vector<std::string> argv_strings{NW_BINARY};
        argv_strings.insert(argv_strings.end(), args.begin(), args.end());
        auto pointers = [](std::vector<std::string>& strings) {
            std::vector<char*> out;
            for (auto& s : strings) out.push_back(s.data());
            out.push_back(nullptr);
            return out;
        };
        std::vector<char*> child_argv = pointers(argv_strings);
        std::vector<char*> child_env = pointers(env_strings);

        int out_pipe[2];
        int err_pipe[2];
        if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return {};
        }
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out_pipe[1], STDOUT_FILENO);
            ::dup2(one_pipe ? out_pipe[1] : err_pipe[1], STDERR_FILENO);
            int null_in = ::open("/dev/null", O_RDONLY);
            ::dup2(null_in, STDIN_FILENO);
            for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], null_in}) ::close(fd);
            ::execve(child_argv[0], child_argv.data(), child_env.data());
            ::_exit(127);
        }
        ::close(out_pipe[1]);
        ::close(err_pipe[1]);
        Outcome result;
        // Both pipes at once, so a child filling one while we wait on the other cannot stall.
        pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        std::string* sinks[2] = {&result.out, &result.err};
        int open_count = 2;
        while (open_count > 0) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[4096];
                ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<size_t>(n));
                } else {
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                    --open_count;
                }
            }
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

    static json read_json(const fs::path& file) {
        std::ifstream in(file);
        return json::parse(in, nullptr, false);
    }

    TempDir dir;
    const fs::path& tmp = dir.path();
};

}  // namespace nw::test
