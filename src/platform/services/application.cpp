/*
 * Opens web addresses, remembers a quit request and loads JSON data assets from a resources
 * folder. An address that passes refusal is only logged when headless, goes to settings_.open_url
 * when that is set, and is otherwise given to an opener program started with fork and exec.
 * Started children stay in running_ until reap collects them: frame_start and the destructor do so
 * without blocking, wait_for_openers blocks. Failures are logged and returned as false or nullopt.
 */
#include "platform/services/application.h"
#include "platform/core/json_read.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/scenes/build_list.h"

namespace nw {

namespace {

// The address as a log line can show it: control characters escaped, so it stays one line.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xc3 is negative and would count as below
        // 0x20. With the cast it passes unchanged, while a newline becomes \x0a.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Why the address is refused, or empty when it may be opened.
std::string refusal(std::string_view address) {
    std::string_view rest;
    if (starts_with_no_case(address, "https://"))
        rest = address.substr(8);
    else if (starts_with_no_case(address, "http://"))
        rest = address.substr(7);
    else
        return "only http and https addresses are opened";
    if (rest.empty() || rest.front() == '/') return "the address names no host";
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "the address holds control characters";
    }
    return {};
}

}  // namespace

Application::Application(EngineContext& engine, ApplicationSettings settings) : settings_(std::move(settings)) {
    // A folder given in the settings wins. If the content folder is empty too, resources_dir stays
    // empty and load_data_asset reports that.
    if (settings_.resources_dir.empty() && !engine.config().content_dir.empty())
        settings_.resources_dir = engine.config().content_dir / "resources";
}

// An opener that is still running is not waited for and runs on.
Application::~Application() { reap(false); }

Application& Application::instance(EngineContext& engine) {
    return engine.service_or_add<Application>(engine);
}

// [SECTION] addresses

bool Application::open_address(std::string_view address) {
    if (std::string why = refusal(address); !why.empty()) {
        log::errorf("Application: refused to open '{}': {}", printable(address), why);
        return false;
    }
    // From here the address holds no control characters, so the log lines print it without
    // printable.
    std::string text(address);
    if (settings_.headless) {
        log::infof("Application: opening address (headless, not started): {}", text);
    } else if (settings_.open_url) {
        if (!settings_.open_url(text)) {
            log::errorf("Application: the system could not open '{}'", text);
            return false;
        }
        log::infof("Application: opening address: {}", text);
    } else {
        if (!start_opener(text)) return false;
        log::infof("Application: opening address: {}", text);
    }
    // Only accepted addresses get here, headless ones included. The move comes last because the
    // log lines above still read text.
    opened_.push_back(std::move(text));
    return true;
}

bool Application::start_opener(const std::string& address) {
    // Everything the child needs is made before the fork: between fork and exec only calls
    // that are safe in a copy of a process with several threads are allowed.
    std::string program = settings_.opener;
    // execvp takes pointers to non-const char, hence a writable copy of the address.
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};

    // The child reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        log::errorf("Application: cannot start the opener '{}': {}", program, std::strerror(errno));
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        // errno is saved first because the close calls may change it.
        const int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        log::errorf("Application: cannot start the opener '{}': {}", program, std::strerror(err));
        return false;
    }
    if (pid == 0) {
        ::close(report[0]);
        // The opener inherits no descriptor of ours (the store's database, log files).
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        ::execvp(program.c_str(), argv);
        // Reached only when execvp failed. The descriptors were marked close-on-exec, not closed,
        // so report[1] can still carry the error to the parent. _exit then ends the child without
        // running exit handlers or flushing stream buffers copied from the parent.
        const int err = errno;
        [[maybe_unused]] ssize_t ignored = ::write(report[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(report[1]);
    // The parent's write end must be closed before this read. While it is open the pipe has no end
    // of file, and the read would block after a successful exec.
    int child_error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &child_error, sizeof child_error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // A whole int means exec failed and holds the child's errno; after a successful exec the read
    // returns 0.
    if (n == static_cast<ssize_t>(sizeof child_error)) {
        // The failed child is collected here because it never enters running_; otherwise it would
        // stay a zombie.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        log::errorf("Application: cannot run the opener '{}': {}", program, std::strerror(child_error));
        return false;
    }
    running_.push_back({pid, address});
    return true;
}

void Application::reap(bool wait) {
    // Each opener is dropped once waitpid returns its pid or fails for a reason other than EINTR,
    // so a pid that cannot be waited for is not tried again each frame. With wait set, waitpid
    // does not return 0, so the list ends up empty. An opener killed by a signal is dropped
    // without a warning.
    std::erase_if(running_, [&](const Opener& o) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(o.pid, &status, wait ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == 0) return false;  // still running
        if (r > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            log::warningf("Application: the opener '{}' ended with status {} for {}", settings_.opener,
                          WEXITSTATUS(status), o.address);
        return true;
    });
}

void Application::wait_for_openers() { reap(true); }

void Application::frame_start(Scene&) {
    if (!running_.empty()) reap(false);
}

// [SECTION] quitting

void Application::quit() {
    if (!quit_requested_) log::info("Application: quit requested");
    quit_requested_ = true;
}

// [SECTION] data assets

std::optional<json> Application::load_data_asset(std::string_view name) const {
    // The name is checked before it becomes part of a path, so separators and dots cannot lead out
    // of the resources folder.
    if (!BuildList::is_plain_name(name)) {
        log::errorf("Application: data asset name '{}' must be letters, digits, '_' and '-'", printable(name));
        return std::nullopt;
    }
    if (settings_.resources_dir.empty()) {
        log::errorf("Application: there is no resources folder to load the data asset '{}' from", name);
        return std::nullopt;
    }
    const auto path = settings_.resources_dir / (std::string(name) + ".json");
    // Opening the file first gives a missing asset its own message, apart from one that exists but
    // cannot be used.
    if (!std::ifstream(path, std::ios::binary)) {
        log::errorf("Application: there is no data asset '{}' ({})", name, path.string());
        return std::nullopt;
    }
    std::string text;
    std::string problem;
    json doc;
    if (!read_text_file(path, text, problem) || !parse_json_limited(text, doc, problem, true)) {
        // The verb makes the line read as a sentence: a problem starting with "not JSON" follows
        // "is", and other problems follow "cannot be used:".
        const char* verb = problem.starts_with("not JSON") ? "is" : "cannot be used:";
        log::errorf("Application: the data asset '{}' ({}) {} {}", name, path.string(), verb, problem);
        return std::nullopt;
    }
    return doc;
}

}  // namespace nw
