// nightward levels: generates the gameplay scenes from their level layouts
// (content/levels/*.txt and each scene's template content/levels/<scene>.json) into
// content/scenes/<scene>.json. Without --write it only says which scene files are out of date.

#include <fstream>
#include <memory>

#include <fmt/format.h>

#include "commands.h"
#include "level_layout/level_checks.h"

namespace nw::cli {

namespace {

// Without `write` the run changes no file.
struct LevelsOptions {
    std::string content;
    bool write = false;
};

// Generates every scene in memory, compares it with the file on disk and, with --write, replaces
// the files that differ. Succeeds only when no problem came up and nothing was left out of date; a
// file just rewritten does not count as stale.
int run_levels(const LevelsOptions& o) {
    auto content = resolve_content_dir(o.content, "levels");
    if (!content) return exit_usage;
    std::vector<std::string> problems;
    auto by_scene = game::load_scene_layouts(*content, problems);
    // A scene generated without a layout that failed to read would lose that level.
    if (!problems.empty()) {
        for (const std::string& p : problems) fmt::print(stderr, "nightward levels: {}\n", p);
        return exit_failed;
    }
    int stale = 0;
    for (const auto& [scene, layouts] : by_scene) {
        nlohmann::json generated = game::generated_scene(*content, scene, layouts, problems);
        // Without a generated scene there is nothing to compare or write, so the file on disk
        // stays as it is.
        if (generated.is_null()) continue;
        const auto file = *content / "scenes" / (scene + ".json");
        std::ifstream in(file, std::ios::binary);
        // Parsed without exceptions and with comments allowed. A missing file gives null and a
        // broken one a discarded value; neither equals a generated scene, so both count as out of
        // date. Values are compared, not text, so layout and comments alone do not make a file
        // stale.
        nlohmann::json current = in ? nlohmann::json::parse(in, nullptr, false, true) : nlohmann::json();
        in.close();
        if (current == generated) {
            fmt::print("levels: {} is up to date ({} levels)\n", scene, layouts.size());
            continue;
        }
        if (!o.write) {
            fmt::print("levels: {} is out of date\n", scene);
            ++stale;
            continue;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << generated.dump(1) << '\n';
        // Closed before the test, because buffered output may fail only when it is flushed.
        out.close();
        if (!out) {
            // One file that cannot be written does not stop the other scenes; it makes the exit
            // code a failure at the end.
            problems.push_back(fmt::format("cannot write {}", file.string()));
            continue;
        }
        fmt::print("levels: wrote {} ({} levels)\n", file.string(), layouts.size());
    }
    for (const std::string& p : problems) fmt::print(stderr, "nightward levels: {}\n", p);
    return problems.empty() && stale == 0 ? exit_ok : exit_failed;
}

}  // namespace

// The flag defaults to false, so a plain run serves as a check that the scene files match their
// layouts.
Command add_levels_command(CLI::App& app) {
    auto o = std::make_shared<LevelsOptions>();
    CLI::App* levels = app.add_subcommand("levels", "Generate the gameplay scenes from their level layouts");
    levels->add_flag("--write", o->write, "Write the scene files that are out of date (default: only report them)");
    levels->add_option("--content", o->content, "Content folder (default: $NIGHTWARD_CONTENT, else the built-in one)")
        ->type_name("DIR");
    return {levels, [o] { return run_levels(*o); }};
}

}  // namespace nw::cli
