#include "platform/scenes/build_list.h"
#include "platform/core/json_read.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace nw {

namespace {

// Reads one list file: {"scenes": [...]}. Entries that are not plain names are error lines
// and left out.
bool read_list(const std::filesystem::path& path, std::vector<std::string>& out) {
    std::string text;
    std::string problem;
    if (!read_text_file(path, text, problem)) {
        log::errorf("{}: cannot read the scene list ({})", path.string(), problem);
        return false;
    }
    nlohmann::json doc;
    if (!parse_json_limited(text, doc, problem)) {
        log::errorf("{}: {}", path.string(), problem);
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        log::errorf("{}: expected {{\"scenes\": [\"SceneName\", ...]}}", path.string());
        return false;
    }
    bool ok = true;
    const auto& list = doc["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string() || !is_plain_name(list[i].get<std::string>())) {
            log::errorf("{}: /scenes/{}: a scene name is letters, digits, '_' and '-', got {}", path.string(), i,
                        brief_json(list[i]));
            ok = false;
            continue;
        }
        out.push_back(list[i].get<std::string>());
    }
    return ok;
}

}  // namespace

bool BuildList::load(const std::filesystem::path& content_dir) {
    content_dir_ = content_dir;
    scenes_.clear();
    demos_.clear();
    bool ok = read_list(content_dir / "build.json", scenes_);
    std::error_code ec;
    if (std::filesystem::exists(content_dir / "demos.json", ec)) ok = read_list(content_dir / "demos.json", demos_) && ok;
    return ok;
}

std::optional<int> BuildList::index_of(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

const std::string* BuildList::name_at(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= scenes_.size()) return nullptr;
    return &scenes_[static_cast<size_t>(index)];
}

bool BuildList::is_listed(std::string_view name) const {
    return index_of(name) || std::find(demos_.begin(), demos_.end(), name) != demos_.end();
}

std::optional<std::filesystem::path> BuildList::file_of(std::string_view name) const {
    if (!is_listed(name)) return std::nullopt;
    return content_dir_ / "scenes" / (std::string(name) + ".json");
}

void BuildList::set(std::filesystem::path content_dir, std::vector<std::string> scenes, std::vector<std::string> demos) {
    content_dir_ = std::move(content_dir);
    scenes_ = std::move(scenes);
    demos_ = std::move(demos);
}

}  // namespace nw
