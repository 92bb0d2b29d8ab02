// nightward: runs the game's scenes headless, checks the content and describes the types scene
// data can use. See docs/command-line.md.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "commands.h"
#include "actors/register_actors.h"
#include "door_kit/register_door_kit.h"
#include "economy/register_economy.h"
#include "environment/register_environment.h"
#include "game_flow/register_game_flow.h"
#include "monetisation/register_monetisation.h"
#include "platform/engine/register_types.h"

int main(int argc, char** argv) {
    // Every type scene data can name; the game folders add their registration calls here.
    nw::register_platform_types();
    register_door_kit_types();
    register_monetisation_types();
    register_game_flow_types();
    register_actors_types();
    register_economy_types();
    register_environment_types();

    CLI::App app{"Nightward: run scenes headless, check the content, describe the scene-data types.", "nightward"};
    app.require_subcommand(1);
    const std::vector<nw::cli::Command> commands = {
        nw::cli::add_sim_command(app),
        nw::cli::add_check_command(app),
        nw::cli::add_describe_command(app),
        nw::cli::add_levels_command(app),
        nw::cli::add_autoplay_command(app),
        nw::cli::add_map_command(app),
        nw::cli::add_play_command(app),
    };

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help: the help of the chosen subcommand on stdout
    } catch (const CLI::ParseError& e) {
        std::string where = "nightward";
        for (const CLI::App* sub : app.get_subcommands()) where += " " + sub->get_name();
        // Always one line, whatever the parser's message looks like.
        std::string message = e.what();
        for (char& c : message)
            if (c == '\n') c = ' ';
        fmt::print(stderr, "{}: {} (see {} --help)\n", where, message, where);
        return nw::cli::exit_usage;
    }

    try {
        for (const auto& command : commands)
            if (command.app->parsed()) return command.run();
    } catch (const std::exception& e) {
        fmt::print(stderr, "nightward: {}\n", e.what());
        return nw::cli::exit_failed;
    }
    return nw::cli::exit_usage;
}
