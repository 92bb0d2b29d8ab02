#pragma once
// Runs the built `nightward` binary with extra environment entries (ahead of the inherited
// ones), capturing its exit code and stderr; stdout goes to /dev/null.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace nw::test {

struct RunResult {
    int exit_code = -1;
    std::string err;
};

inline RunResult run_nightward(const std::vector<std::string>& args, std::vector<std::string> env,
                               const std::filesystem::path& scratch) {
    std::vector<std::string> argv{NW_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    for (char** e = environ; *e; ++e) env.emplace_back(*e);  // for a name set twice the first wins
    const std::filesystem::path err = scratch / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null_fd = ::open("/dev/null", O_WRONLY);
        ::dup2(fd, STDERR_FILENO);
        ::dup2(null_fd, STDOUT_FILENO);
        std::vector<char*> a, e;
        for (auto& s : argv) a.push_back(s.data());
        a.push_back(nullptr);
        for (auto& s : env) e.push_back(s.data());
        e.push_back(nullptr);
        ::execve(a[0], a.data(), e.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    RunResult r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

}  // namespace nw::test
