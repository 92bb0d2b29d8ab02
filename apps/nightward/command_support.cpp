// What the subcommands share: usage error lines, numbers from the command line, the parser's
// messages in our own words, the content folder, the scene to start, the input timeline and
// the store named on the command line.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "commands.h"
#include "platform/core/log.h"
#include "platform/scenes/build_list.h"
#include "platform/store/settings_store.h"
#include "platform/ui/font_face.h"

namespace nw::cli {

// Standard output is flushed first so that text already printed appears before the error when both
// streams go to one place. An empty command drops the space as well, giving "nightward: ..."
// instead of "nightward check: ...". Returning the exit code lets a caller report and leave in one
// statement.
int usage_error(std::string_view command, std::string_view message) {
    std::fflush(stdout);
    fmt::print(stderr, "nightward{}{}: {}\n", command.empty() ? "" : " ", command, message);
    return exit_usage;
}

namespace {

// The content that ships with this binary: beside it ("content/"), in the install prefix
// ("../share/nightward/content"), else the source checkout it was built from.
std::filesystem::path shipped_content_dir() {
    std::error_code ec;
    // This link is Linux's name for the running binary. If it cannot be read, the search beside
    // the binary is skipped and the source checkout's folder is used.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A candidate counts only when it holds build.json, so an unrelated folder called
        // "content" beside the binary is passed over. The normalising removes the ".." steps from
        // the path that messages show.
        for (const auto& candidate : {exe.parent_path() / "content", exe.parent_path() / NW_INSTALLED_CONTENT_DIR})
            if (std::filesystem::is_regular_file(candidate / "build.json", ec)) return candidate.lexically_normal();
    }
    // This path is fixed at build time and returned without a look at the disk;
    // resolve_content_dir tests that it is a folder.
    return NW_CONTENT_DIR;
}

}  // namespace

// On failure the usage line has already been printed, so a caller that gets nullopt only has to
// return its exit code. Both bounds are inclusive.
std::optional<long long> parse_whole(std::string_view command, std::string_view option, std::string_view text,
                                      long long min, long long max) {
    long long value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Decimal digits only, with a minus sign where negatives are allowed: "0x10", "+5", " 5",
    // "5.0" and "" are refused rather than read in some other way.
    const bool plain = !text.empty() && (text[0] != '-' || min < 0);
    auto [stop, ec] = std::from_chars(begin, end, value);
    // The test of `plain` is needed besides the range: with a minimum of 0, "-0" would parse as 0
    // and lie within it. Comparing `stop` with the end refuses trailing text such as "12x".
    if (!plain || ec != std::errc{} || stop != end || value < min || value > max) {
        usage_error(command, fmt::format("{} must be a whole number from {} to {}, got '{}'", option, min, max, text));
        return std::nullopt;
    }
    return value;
}

std::optional<unsigned long long> parse_unsigned(std::string_view command, std::string_view option,
                                                 std::string_view text) {
    unsigned long long value = 0;
    // For an unsigned type from_chars does not take a minus sign, so "-1" is refused and does not
    // wrap round to a huge number. One more than ULLONG_MAX comes back as an out-of-range error.
    auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || stop != text.data() + text.size()) {
        usage_error(command,
                    fmt::format("{} must be a whole number from 0 to {}, got '{}'", option, ULLONG_MAX, text));
        return std::nullopt;
    }
    return value;
}

// `min_allowed` says whether the minimum itself is accepted: with a minimum of 0, "0" passes when
// it is true and is refused when it is false. The message changes between "or more" and "above" to
// match.
std::optional<double> parse_decimal(std::string_view command, std::string_view option, std::string_view text,
                                    double min, bool min_allowed) {
    double value = 0;
    // Both "0.5" and "5e-1" are read; hexadecimal floating point is not among the formats given.
    auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed |
                                                                                      std::chars_format::scientific);
    const bool in_range = min_allowed ? value >= min : value > min;
    // from_chars also reads "inf" and "nan", and infinity would pass a check that has only a lower
    // bound, so isfinite turns both away.
    if (text.empty() || ec != std::errc{} || stop != text.data() + text.size() || !std::isfinite(value) ||
        !in_range) {
        usage_error(command, min_allowed ? fmt::format("{} must be a number, {} or more, got '{}'", option, min, text)
                                         : fmt::format("{} must be a number above {}, got '{}'", option, min, text));
        return std::nullopt;
    }
    return value;
}

namespace {

// The first word of `text` that starts with "-", else the first word.
std::string first_option(std::string_view text) {
    // Holds the fallback while the scan goes on for an option: "level --fast" gives "--fast",
    // "level two" gives "level", and empty text gives an empty string.
    std::string first;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        std::string word(text.substr(at, end - at));
        if (!word.empty() && word[0] == '-') return word;
        // Two spaces in a row produce an empty word, which must not become the fallback.
        if (first.empty()) first = word;
        at = end + 1;
    }
    return first;
}

// Without the marker the whole text comes back, so a message worded differently still gives the
// caller something to search.
std::string after(const std::string& text, std::string_view marker) {
    const size_t at = text.find(marker);
    return at == std::string::npos ? text : text.substr(at + marker.size());
}

}  // namespace

// The kind of exception picks the wording, and the details are cut out of CLI11's own message, so
// this depends on how that library phrases it. Kinds not handled here keep its text, flattened to
// one line.
std::string parser_message(const CLI::ParseError& e) {
    std::string what = e.what();
    for (char& c : what)
        if (c == '\n' || c == '\r') c = ' ';
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        // From "... were not expected: level --fast" the part after the marker is "level --fast",
        // and the option is named in preference to the plain word before it.
        const std::string extra = first_option(after(what, "expected: "));
        return extra.starts_with("-") ? fmt::format("unknown option '{}'", extra)
                                      : fmt::format("unexpected argument '{}'", extra);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        // "--frames: 1 required TEXT missing", "Expected exactly 1 arguments to --frames, got 0"
        std::string option = first_option(what);
        if (option.ends_with(":")) option.pop_back();
        return fmt::format("{} needs a value", option);
    }
    if (dynamic_cast<const CLI::RequiresError*>(&e)) {
        // The 10 added below is the length of " requires " with both its spaces, and " excludes "
        // further down is just as long. "--a requires --b" becomes "--a needs --b as well";
        // without the marker the raw message is returned at the end.
        const size_t at = what.find(" requires ");
        if (at != std::string::npos)
            return fmt::format("{} needs {} as well", what.substr(0, at), what.substr(at + 10));
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&e)) {
        const size_t at = what.find(" excludes ");
        if (at != std::string::npos)
            return fmt::format("{} and {} cannot be given together", what.substr(0, at), what.substr(at + 10));
    }
    return what;
}

// The option wins over the environment variable, and that over the shipped folder. Only the first
// source that is set is tried: if its folder does not exist the command fails and does not fall
// back to the next. Success also sets the built-in font folder.
std::optional<std::filesystem::path> resolve_content_dir(const std::string& option, std::string_view command) {
    std::filesystem::path dir;
    if (!option.empty()) {
        dir = option;
    } else if (const char* env = std::getenv("NIGHTWARD_CONTENT"); env && *env) {
        dir = env;
    } else {
        dir = shipped_content_dir();
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        usage_error(command, fmt::format("content folder '{}' does not exist", dir.string()));
        return std::nullopt;
    }
    // The game's fonts ship with its content.
    FontFace::set_builtin_folder(dir / "fonts");
    return dir;
}

std::optional<std::string> choose_scene(std::string_view command, const std::filesystem::path& content,
                                        const std::string& wanted) {
    // Read quietly here to check the arguments against it; the engine reads it again and
    // reports any entry it refuses.
    BuildList build;
    std::vector<std::string> build_errors;
    {
        // The log lines are caught only while this sink lives, so the errors have to be copied out
        // before the block ends.
        CaptureSink quiet;
        build.load(content);
        build_errors = quiet.texts(LogLevel::Error);
    }
    // When loading logged errors, the first one is given as the reason; otherwise the list was
    // read but holds no scenes.
    if (build.scenes().empty()) {
        usage_error(command, build_errors.empty()
                                 ? fmt::format("the build list in '{}' has no scenes", content.string())
                                 : build_errors.front());
        return std::nullopt;
    }
    // Without a request the game starts in the first scene of the list, so the order in the build
    // file matters.
    if (wanted.empty()) return build.scenes().front();
    if (!build.is_listed(wanted)) {
        usage_error(command, fmt::format("scene '{}' is not in the build list ({}){}", wanted,
                                         fmt::join(build.scenes(), ", "),
                                         build.demos().empty() ? "" : fmt::format(" nor a demo ({})", fmt::join(build.demos(), ", "))));
        return std::nullopt;
    }
    return wanted;
}

// An empty path means that no input was asked for: it succeeds and leaves `timeline` as it was.
// False means the usage line has already been printed.
bool load_input_timeline(std::string_view command, const std::string& path, std::optional<Timeline>& timeline) {
    if (path.empty()) return true;
    if (auto problem = input_file_problem("--input", path)) {
        usage_error(command, *problem);
        return false;
    }
    // A timeline that cannot be used at all is a bad argument, said on one line; the lines
    // about single events it left out go on to the log.
    std::vector<LogLine> lines;
    {
        CaptureSink quiet;
        timeline = Timeline::load_file(path);
        lines = quiet.lines();
    }
    if (!timeline) {
        // Only the first captured line is shown here; any others are dropped, which keeps the
        // refusal to one line.
        usage_error(command, lines.empty() ? fmt::format("input file '{}' cannot be used", path) : lines.front().text);
        return false;
    }
    // The lines are replayed at their own levels once the capture has ended; written inside the
    // block above, they would be captured again.
    for (const LogLine& line : lines) log::write(line.level, line.text);
    return true;
}

// Tries the store by opening it for a moment and closing it again, so a bad path is refused as a
// usage error before the command relies on it.
bool store_opens(std::string_view command, const std::string& path) {
    std::vector<LogLine> lines;
    bool kept = false;
    {
        // Declared before the probe so that it is destroyed after it and still catches the log
        // while the probe closes. The lines are copied before that, so anything logged during
        // closing is not replayed.
        CaptureSink quiet;
        SettingsStore probe(path);
        kept = probe.access() != SettingsStore::Access::Unsaved;
        lines = quiet.lines();
    }
    if (!kept) {
        // The store's own line says why; it is the reason given here.
        const auto why =
            std::find_if(lines.rbegin(), lines.rend(), [](const LogLine& l) { return l.level == LogLevel::Error; });
        // The search above runs backwards, so the last error logged is the reason given. Without
        // one the message ends after "created".
        usage_error(command, fmt::format("--store '{}' cannot be opened or created{}", path,
                                         why == lines.rend() ? "" : ": " + why->text));
        return false;
    }
    for (const LogLine& line : lines) log::write(line.level, line.text);
    return true;
}

// Returns the complaint, or nullopt when the path is of a kind that can be read as a file. Only
// the kind is tested; whether the file may be opened shows when it is read.
std::optional<std::string> input_file_problem(std::string_view option, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // status follows symbolic links, so a link is judged by what it points to, and a link whose
    // target is gone counts as not existing.
    const fs::file_status status = fs::status(path, ec);
    switch (status.type()) {
        case fs::file_type::regular:
        case fs::file_type::fifo: return std::nullopt;  // a pipe (`<(...)`) reads like a file
        case fs::file_type::directory: return fmt::format("{} '{}' is a folder, not a file", option, path);
        case fs::file_type::block:
        case fs::file_type::character: return fmt::format("{} '{}' is a device, not a file", option, path);
        case fs::file_type::socket: return fmt::format("{} '{}' is a socket, not a file", option, path);
        case fs::file_type::not_found: return fmt::format("{} file '{}' does not exist", option, path);
        default: return fmt::format("{} file '{}' cannot be read", option, path);
    }
}

// Explains a write that has already failed. `error` is the errno value of that failure and must be
// saved before other calls can change it. The two plain causes are tested first, because they say
// more than the system's text does.
std::string unwritable_file(std::string_view option, const std::string& path, int error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return fmt::format("{} '{}' is a folder, not a file", option, path);
    const fs::path folder = fs::path(path).parent_path();
    // A bare file name such as "out.txt" has an empty parent path and means the current folder, so
    // the folder test is skipped for it.
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return fmt::format("{} '{}' cannot be written: there is no folder '{}'", option, path, folder.string());
    std::string reason = std::strerror(error);
    // Lowers the first letter to suit the brackets: "Permission denied" becomes "(permission
    // denied)". The cast to unsigned char is needed because tolower is undefined for negative
    // values other than EOF.
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return fmt::format("{} '{}' cannot be written ({})", option, path, reason);
}

}  // namespace nw::cli
