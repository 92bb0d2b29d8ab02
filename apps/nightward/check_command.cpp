// nightward check: loads every scene of the build list, each into a fresh scene without running
// a frame, one instance of every prefab file, and every asset file, and looks for what breaks a
// level although it loads (check_lints.h). Every problem is an error line, everything that works
// but looks wrong a warning line, each labelled on the terminal; a summary line counts them apart.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "check_lints.h"
#include "commands.h"
#include "environment/flicker_lint.h"
#include "level_layout/level_checks.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_loader.h"

namespace nw::cli {

namespace {

struct CheckOptions {
    std::string content;
};

// Every .json file directly in a folder, in name order (prefab and asset names are never
// paths, so files in subfolders cannot be used and are not checked).
std::vector<std::filesystem::path> json_files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// Loads one instance of the prefab into a fresh scene, so the loader checks the file as a
// scene using it would: its JSON, its one root, its components, fields and references.
void check_prefab(Engine& engine, const std::filesystem::path& file) {
    const std::string name = file.stem().string();
    const json one_instance = {{"objects", json::array({{{"prefab", name}, {"id", "prefab"}}})}};
    Scene& scene = engine.reset_scene("prefab " + name);
    load_scene_json(scene, one_instance.dump(), "nightward check", engine.build_list().prefab_dir());
}

// Every asset file of every registered asset type, so assets no scene uses yet are checked too.
void check_assets(Engine& engine) {
    for (const TypeInfo* type : Registry::instance().types()) {
        if (type->asset_folder.empty()) continue;
        for (const auto& file : json_files(engine.assets().dir() / type->asset_folder))
            if (std::string problem; !type->load_asset(engine.assets(), file.stem().string(), problem))
                log::error(problem);
    }
}

// Prints each line labelled ("error: ", "warning: "; information lines as they are), with
// control characters from the data escaped, and counts problems and warnings apart.
class CheckSink : public LogSink {
public:
    void write(const LogLine& line) override {
        const std::string text = escape_control(line.text);
        if (line.level == LogLevel::Info) {
            fmt::print("{}\n", text);
            return;
        }
        (line.level == LogLevel::Error ? problems_ : warnings_)++;
        std::fflush(stdout);
        fmt::print(stderr, "{}: {}\n", log_level_name(line.level), text);
    }
    int problems() const { return problems_; }
    int warnings() const { return warnings_; }

private:
    int problems_ = 0;
    int warnings_ = 0;
};

std::string counted(int n, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

int run_check(const CheckOptions& o) {
    auto content = resolve_content_dir(o.content, "check");
    if (!content) return exit_usage;

    Log check_log;
    check_log.set_terminal_enabled(false);
    CheckSink sink;
    check_log.add_sink(&sink);
    Log::Use use_check_log(check_log);
    int scenes = 0;
    {
        EngineConfig config;
        config.content_dir = *content;
        config.log = &check_log;
        Engine engine(config);  // reports the build list's problems
        check_build_list(*content);
        std::vector<std::string> checked;
        // Objects of the scenes checked so far: those still there in a later scene survived
        // the load, and were checked with their own scene.
        std::set<int> seen;
        std::vector<std::string> listed = engine.build_list().scenes();
        listed.insert(listed.end(), engine.build_list().demos().begin(), engine.build_list().demos().end());
        for (const std::string& name : listed) {
            // A scene the list names twice is one problem (check_build_list), checked once.
            if (std::find(checked.begin(), checked.end(), name) != checked.end()) continue;
            checked.push_back(name);
            ++scenes;
            const int before = sink.problems();
            if (!engine.start_scene(name)) {
                if (sink.problems() == before) log::errorf("scene '{}' could not be loaded", name);
                continue;
            }
            check_scene(engine.scene(), name + ".json", listed, seen);
            game::warn_fast_flicker(engine.scene());
            for (const auto& object : engine.scene().objects()) seen.insert(object->instance_id());
        }
        for (const auto& file : json_files(engine.build_list().prefab_dir())) check_prefab(engine, file);
        check_assets(engine);
        game::run_level_checks(engine, *content);  // the layouts and the levels built from them
    }
    std::fflush(stderr);
    fmt::print("check: {}, {}, {}\n", counted(scenes, "scene", "scenes"), counted(sink.problems(), "problem", "problems"),
               counted(sink.warnings(), "warning", "warnings"));
    std::fflush(stdout);
    return sink.problems() > 0 ? exit_failed : exit_ok;
}

}  // namespace

Command add_check_command(CLI::App& app) {
    auto o = std::make_shared<CheckOptions>();
    CLI::App* check = app.add_subcommand("check", "Load every scene of the build and report every content problem");
    check->add_option("--content", o->content, "Content folder (default: $NIGHTWARD_CONTENT, else the built-in one)")
        ->type_name("DIR");
    return {check, [o] { return run_check(*o); }};
}

}  // namespace nw::cli
