// What the subcommands share: usage error lines and the choice of the content folder.

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "commands.h"
#include "platform/ui/font_face.h"

namespace nw::cli {

int usage_error(std::string_view command, std::string_view message) {
    fmt::print(stderr, "nightward {}: {}\n", command, message);
    return exit_usage;
}

namespace {

// The content that ships with this binary: beside it ("content/"), in the install prefix
// ("../share/nightward/content"), else the source checkout it was built from.
std::filesystem::path shipped_content_dir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const auto& candidate : {exe.parent_path() / "content", exe.parent_path() / NW_INSTALLED_CONTENT_DIR})
            if (std::filesystem::is_regular_file(candidate / "build.json", ec)) return candidate.lexically_normal();
    }
    return NW_CONTENT_DIR;
}

}  // namespace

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

}  // namespace nw::cli
