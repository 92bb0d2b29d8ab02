/*
 * Loads named JSON assets and owns one instance for each type and name. load validates the name,
 * parses the file, fills the fields through the type's description and lets the asset finish
 * itself before storing it. It does not look for an instance already held, so find has to come
 * first. A failed load is remembered in failed_, and later attempts stop before touching the disk.
 */
#include "platform/core/asset_library.h"
#include "platform/core/json_read.h"

#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/plain_name.h"

namespace nw {

namespace {

// Asset files hold plain values: references to scene objects have no meaning there.
class AssetLoadContext : public LoadContext {
public:
    AssetLoadContext(std::string file, AssetLibrary& library) : file_(std::move(file)), library_(library) {}
    void error(std::string_view path, std::string_view message) override {
        log::errorf("{}: {}: {}", file_, path.empty() ? "/" : path, message);
        ++errors_;
    }
    // No scene objects are waited for here, so deferred work runs at once.
    void defer(std::function<void()> fn) override { fn(); }
    Object* resolve(std::string_view, const TypeInfo*, std::string_view path) override {
        error(path, "an asset cannot refer to scene objects");
        return nullptr;
    }
    AssetLibrary* assets() override { return &library_; }
    int errors() const { return errors_; }

private:
    std::string file_;
    AssetLibrary& library_;
    int errors_ = 0;
};

}  // namespace

std::filesystem::path AssetLibrary::file_of(std::string_view folder, std::string_view name) const {
    return dir_ / std::string(folder) / (std::string(name) + ".json");
}

std::string AssetLibrary::key(std::string_view type, std::string_view name) {
    return std::string(type) + '/' + std::string(name);
}

std::vector<const Asset*> AssetLibrary::loaded(std::string_view type) const {
    std::vector<const Asset*> out;
    // The prefix ends in the slash, so type "Sound" does not match "SoundBank/x". Keys are sorted,
    // which puts one type's assets side by side and returns them in key order.
    const std::string prefix = key(type, "");
    for (auto it = assets_.lower_bound(prefix); it != assets_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->second.get());
    return out;
}

Asset* AssetLibrary::find(std::string_view type, std::string_view name) const {
    auto it = assets_.find(key(type, name));
    return it == assets_.end() ? nullptr : it->second.get();
}

bool AssetLibrary::store(std::string_view type, std::string name, std::unique_ptr<Asset> asset) {
    // The first asset under a name stays, and the refused one is destroyed on return.
    if (find(type, name)) return false;
    asset->name_ = name;
    assets_.emplace(key(type, name), std::move(asset));
    return true;
}

Asset* AssetLibrary::load(const TypeInfo& type, std::string_view folder, std::string_view name,
                          const std::function<std::unique_ptr<Asset>()>& create, std::string& problem) {
    const std::string id = key(type.name, name);
    // Every failure goes through here, so each one fills `problem` and marks the id as failed.
    auto fail = [&](const std::string& line) -> Asset* {
        problem = line;
        failed_.insert(id);
        return nullptr;
    };
    if (failed_.count(id)) return fail(fmt::format("{} asset '{}' could not be loaded", type.name, name));
    // The name becomes part of a file path, so it is checked before file_of uses it.
    if (!is_plain_name(name))
        return fail(fmt::format("{} asset name '{}' must be letters, digits, '_' and '-'", type.name, name));
    const auto path = file_of(folder, name);
    if (!std::ifstream(path)) return fail(fmt::format("There is no {} asset '{}' ({})", type.name, name, path.string()));
    std::string text;
    std::string read_problem;
    json doc;
    if (!read_text_file(path, text, read_problem) || !parse_json_limited(text, doc, read_problem, true))
        return fail(fmt::format("{}: {}", path.string(), read_problem));
    if (!doc.is_object()) return fail(fmt::format("{}: not a JSON object of {} fields", path.string(), type.name));

    std::unique_ptr<Asset> asset = create();
    void* self = asset.get();  // fields take an asset as Asset*
    // Defaults go in first, so a field the file leaves out keeps its default.
    type.apply_defaults(self);
    AssetLoadContext ctx(path.filename().string(), *this);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // Keys beginning with "//" serve as comments in the JSON and are skipped.
        if (it.key().starts_with("//")) continue;
        const FieldInfo* f = type.find_field(it.key());
        // An unknown field is logged but does not stop the load; finish_load alone decides whether
        // the asset is usable.
        if (!f)
            ctx.error("/" + it.key(), fmt::format("{} has no field '{}'", type.name, it.key()));
        else
            f->load(self, it.value(), ctx, "/" + it.key());
    }
    bool usable = asset->finish_load([&](std::string_view at, std::string_view message) { ctx.error(at, message); });
    if (!usable) return fail(fmt::format("{} asset '{}' is not usable (see the lines above)", type.name, name));
    // Taken before the move below, which leaves `asset` empty.
    Asset* raw = asset.get();
    store(type.name, std::string(name), std::move(asset));
    return raw;
}

}  // namespace nw
