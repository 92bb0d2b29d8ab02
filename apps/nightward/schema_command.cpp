// nightward schema: the JSON Schema of scene and prefab files, made from the registered types,
// for editors that check files as they are typed (docs/scene-files.md).

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "commands.h"
#include "platform/scenes/scene_schema.h"

namespace nw::cli {

namespace {

struct SchemaOptions {
    std::string out;
};

int run_schema(const SchemaOptions& o) {
    const std::string text = scene_file_schema().dump(2) + "\n";
    if (o.out.empty()) {
        fmt::print("{}", text);
        return exit_ok;
    }
    std::ofstream file(o.out, std::ios::binary | std::ios::trunc);
    if (!file) return usage_error("schema", unwritable_file("--out", o.out, errno));
    file << text;
    file.close();
    if (!file) {
        fmt::print(stderr, "nightward schema: writing '{}' failed\n", o.out);
        return exit_failed;
    }
    return exit_ok;
}

}  // namespace

Command add_schema_command(CLI::App& app) {
    auto o = std::make_shared<SchemaOptions>();
    CLI::App* schema = app.add_subcommand("schema", "Print the JSON Schema of scene and prefab files, for editors");
    schema->add_option("--out", o->out, "Write it to this file instead of stdout")->type_name("FILE");
    return {schema, [o] { return run_schema(*o); }};
}

}  // namespace nw::cli
