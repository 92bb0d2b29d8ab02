#pragma once
// Reading JSON from outside (scene, prefab, asset, timeline and data files) within limits, so a
// hostile or broken file is one clear problem at its JSON path and never exhausts the stack or
// memory; and quoting a bad value briefly in a message.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace nw {

struct JsonLimits {
    std::size_t max_file_bytes = 16u << 20;  // far above any level; a larger file is not ours
    std::size_t max_depth = 100;             // objects nested in objects; scenes use about 12
    std::size_t max_string_bytes = 1u << 20;
    std::size_t max_items = 1'000'000;       // elements of one array or keys of one object
};

// Parses `text`; on failure `problem` says what and where ("/objects/3/children: nesting deeper
// than 100 levels", or "not JSON: ..."). `allow_comments` accepts // and /* */ comments.
bool parse_json_limited(std::string_view text, nlohmann::json& out, std::string& problem, bool allow_comments = false,
                        const JsonLimits& limits = {});

// Reads a whole file that must stay within limits.max_file_bytes; false with `problem` otherwise.
bool read_text_file(const std::filesystem::path& path, std::string& text, std::string& problem,
                    const JsonLimits& limits = {});

// A key as one step of a JSON pointer path: "~" is written "~0" and "/" "~1", so "a/b" is
// "a~1b". Every message that names a place in a JSON file builds its path with it.
std::string json_pointer_token(std::string_view key);

// A value for an error message: its JSON text, cut after about `budget` characters (with "...")
// and written without recursing deeper than a few levels, however large the value is.
std::string brief_json(const nlohmann::json& value, std::size_t budget = 60);

}  // namespace nw
