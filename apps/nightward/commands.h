#pragma once
// The subcommands of `nightward`. Each adds itself, with its options, to the command line and
// hands back the function that runs it once the arguments are parsed; main.cpp lists them, one
// line each. See docs/command-line.md.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "platform/timeline/timeline.h"

namespace nw::cli {

// Exit codes shared by every subcommand.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;  // check found problems; a run could not go on
inline constexpr int exit_usage = 2;   // bad arguments: unknown options, missing files, bad values

// A subcommand on the command line, and what runs it (returning the exit code) once chosen.
struct Command {
    CLI::App* app = nullptr;
    std::function<int()> run;
};

Command add_sim_command(CLI::App& app);
Command add_check_command(CLI::App& app);
Command add_describe_command(CLI::App& app);
Command add_schema_command(CLI::App& app);
Command add_levels_command(CLI::App& app);
Command add_autoplay_command(CLI::App& app);
Command add_map_command(CLI::App& app);
Command add_play_command(CLI::App& app);
Command add_bench_command(CLI::App& app);

// Writes "nightward <command>: <message>" as one line on stderr and returns exit_usage.
int usage_error(std::string_view command, std::string_view message);

// Numbers from the command line are decimal and whole ranges are stated: anything else ("",
// "0x10", "1e3" for a whole number, an overflow) is one usage error line naming the option and
// the allowed range, and nullopt.
std::optional<long long> parse_whole(std::string_view command, std::string_view option, std::string_view text,
                                     long long min, long long max);
std::optional<unsigned long long> parse_unsigned(std::string_view command, std::string_view option,
                                                 std::string_view text);
// A finite decimal number at least `min` (`min_allowed`) or above it.
std::optional<double> parse_decimal(std::string_view command, std::string_view option, std::string_view text,
                                    double min, bool min_allowed);

// The parser's complaint in our own words, one line, the option first.
std::string parser_message(const CLI::ParseError& e);

// The content folder: `option` when given, else $NIGHTWARD_CONTENT, else the folder compiled in.
// nullopt, after a usage error line, when it is not a folder.
std::optional<std::filesystem::path> resolve_content_dir(const std::string& option, std::string_view command);

// The scene a run starts with: `wanted`, else build position 0 of the build list in `content`.
// nullopt, after a usage error line, when the list has no scenes or does not name `wanted`.
std::optional<std::string> choose_scene(std::string_view command, const std::filesystem::path& content,
                                        const std::string& wanted);

// Reads the timeline of `--input FILE` into `timeline` (nothing when `path` is empty). False,
// after a usage error line, when the file is not there or cannot be used at all; the lines
// about single events it leaves out go on to the log.
bool load_input_timeline(std::string_view command, const std::string& path, std::optional<Timeline>& timeline);

// A store named on the command line must open: a run meant to keep progress somewhere must not
// quietly keep it nowhere (the player's own store, with no --store, goes on in memory with an
// error line instead, as the game does). False after a usage error line saying why; the store's
// own lines (a damaged file moved aside) go on to the log.
bool store_opens(std::string_view command, const std::string& path);

// Why `path` cannot be read as an input file (a folder, a device, missing), or nullopt.
std::optional<std::string> input_file_problem(std::string_view option, const std::string& path);
// Why opening `path` for writing failed with `error` (errno), said for people.
std::string unwritable_file(std::string_view option, const std::string& path, int error);

}  // namespace nw::cli
