// nightward describe: the registered types scene data can use, with their fields and
// operations, as text or as JSON.

#include <cstdio>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "commands.h"
#include "platform/core/describe_types.h"
#include "platform/core/registry.h"

namespace nw::cli {

namespace {

// An empty type stands for the whole registry.
struct DescribeOptions {
    std::string type;
    bool json = false;
};

// Starts from every registered type and narrows the list to one when a name is given. An unknown
// name ends in a usage error before anything goes to stdout, so a tool reading the JSON never gets
// half a document.
int run_describe(const DescribeOptions& o) {
    std::vector<const TypeInfo*> types = Registry::instance().types();
    if (!o.type.empty()) {
        const TypeInfo* type = Registry::instance().find(o.type);
        if (!type) return usage_error("describe", fmt::format("no type '{}' (run 'nightward describe' for the list)", o.type));
        types = {type};
    }
    if (o.json)
        fmt::print("{}\n", describe_types_json(types).dump(2));
    else
        fmt::print("{}", describe_types_text(types));
    return exit_ok;
}

}  // namespace

Command add_describe_command(CLI::App& app) {
    // The parser writes straight into this object, and the function returned below shares
    // ownership of it. The returned Command must therefore be kept until parsing and running are
    // over.
    auto o = std::make_shared<DescribeOptions>();
    CLI::App* describe = app.add_subcommand("describe", "List the types scene data can use, with fields and operations");
    describe->add_option("type", o->type, "Only this type")->type_name("TYPE");
    describe->add_flag("--json", o->json, "Print JSON for tools (shape in docs/command-line.md)");
    return {describe, [o] { return run_describe(*o); }};
}

}  // namespace nw::cli
