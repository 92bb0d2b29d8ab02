// What the subcommands share: usage error lines and the choice of the content folder.

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "commands.h"

namespace nw::cli {

int usage_error(std::string_view command, std::string_view message) {
    fmt::print(stderr, "nightward {}: {}\n", command, message);
    return exit_usage;
}

std::optional<std::filesystem::path> resolve_content_dir(const std::string& option, std::string_view command) {
    std::filesystem::path dir = NW_CONTENT_DIR;
    if (!option.empty()) {
        dir = option;
    } else if (const char* env = std::getenv("NIGHTWARD_CONTENT"); env && *env) {
        dir = env;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        usage_error(command, fmt::format("content folder '{}' does not exist", dir.string()));
        return std::nullopt;
    }
    return dir;
}

}  // namespace nw::cli
