// nightward: runs the game's scenes headless, checks the content and describes the types scene
// data can use. See docs/command-line.md.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "commands.h"
#include "game_types/register_game_types.h"

namespace {

std::string known_commands(const std::vector<nw::cli::Command>& commands) {
    std::string out;
    for (const auto& command : commands) out += (out.empty() ? "" : ", ") + command.app->get_name();
    return out;
}

// The chosen subcommand with its own chosen subcommands ("bench door-corridor"), so a parse
// error names the whole command that was given.
std::string chosen_command(const CLI::App& app) {
    std::string out;
    for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
        at = at->get_subcommands().front();
        out += (out.empty() ? "" : " ") + at->get_name();
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Every type scene data can name (the list is in src/game_types/).
    nw::game::register_game_types();

    CLI::App app{"Nightward: run scenes headless, check the content, describe the scene-data types.", "nightward"};
    app.set_version_flag("--version", "nightward " NW_VERSION);
    app.require_subcommand(1);
    // One line a subcommand.
    const std::vector<nw::cli::Command> commands = {
        nw::cli::add_sim_command(app),
        nw::cli::add_check_command(app),
        nw::cli::add_describe_command(app),
        nw::cli::add_schema_command(app),
        nw::cli::add_levels_command(app),
        nw::cli::add_autoplay_command(app),
        nw::cli::add_map_command(app),
        nw::cli::add_play_command(app),
        nw::cli::add_bench_command(app),
    };

    // A first word that is no option and no subcommand is a mistyped subcommand.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string_view word = argv[1];
        bool known = false;
        for (const auto& command : commands) known = known || command.app->get_name() == word;
        if (!known)
            return nw::cli::usage_error("", fmt::format("unknown subcommand '{}' (known: {})", word, known_commands(commands)));
    }

    // An unknown option before any subcommand: said before the parser asks for a subcommand.
    if (argc > 1 && argv[1][0] == '-') {
        const std::string_view word = argv[1];
        if (word != "--help" && word != "-h" && word != "--version")
            return nw::cli::usage_error("", fmt::format("unknown option '{}' (see nightward --help)", word));
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help, --version: on stdout
    } catch (const CLI::RequiredError& e) {
        if (app.get_subcommands().empty())
            return nw::cli::usage_error("", fmt::format("name a subcommand: {} (see nightward --help)", known_commands(commands)));
        return nw::cli::usage_error(chosen_command(app), nw::cli::parser_message(e));
    } catch (const CLI::ParseError& e) {
        const std::string command = chosen_command(app);
        const std::string where = command.empty() ? "nightward" : "nightward " + command;
        return nw::cli::usage_error(command, fmt::format("{} (see {} --help)", nw::cli::parser_message(e), where));
    }

    try {
        for (const auto& command : commands)
            if (command.app->parsed()) return command.run();
    } catch (const std::exception& e) {
        std::fflush(stdout);
        fmt::print(stderr, "nightward: {}\n", e.what());
        return nw::cli::exit_failed;
    }
    return nw::cli::exit_usage;
}
