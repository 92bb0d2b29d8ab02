#include "platform/scenes/build_list.h"
#include "platform/core/json_read.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace nw {

bool BuildList::load(const std::filesystem::path& content_dir) {
    content_dir_ = content_dir;
    scenes_.clear();
    const auto path = content_dir / "build.json";
    std::string text;
    std::string problem;
    if (!read_text_file(path, text, problem)) {
        log::errorf("{}: cannot read the build list ({})", path.string(), problem);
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
        scenes_.push_back(list[i].get<std::string>());
    }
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

std::optional<std::filesystem::path> BuildList::file_of(std::string_view name) const {
    auto index = index_of(name);
    if (!index) return std::nullopt;
    return content_dir_ / "scenes" / (scenes_[static_cast<size_t>(*index)] + ".json");
}

void BuildList::set(std::filesystem::path content_dir, std::vector<std::string> scenes) {
    content_dir_ = std::move(content_dir);
    scenes_ = std::move(scenes);
}

}  // namespace nw
