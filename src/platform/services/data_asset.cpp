/*
 * Turns a named JSON asset into a typed record in two stages: the document is checked as a whole,
 * then its fields are read through a load context that reports problems by file and path. A
 * failure in the first stage returns false before the record is touched.
 */
#include "platform/services/data_asset.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/services/application.h"

namespace nw {

namespace {

// Data assets hold plain values: references to scene objects mean nothing there.
class DataAssetLoadContext : public LoadContext {
public:
    DataAssetLoadContext(std::string file, AssetLibrary& assets) : file_(std::move(file)), assets_(assets) {}
    void error(std::string_view path, std::string_view message) override {
        log::errorf("{}: {}: {}", file_, path.empty() ? "/" : path, message);
    }
    // Runs the work at once, as no scene objects are being built that it would have to wait for.
    void defer(std::function<void()> fn) override { fn(); }
    Object* resolve(std::string_view, const TypeInfo*, std::string_view path) override {
        error(path, "a data asset cannot refer to scene objects");
        return nullptr;
    }
    AssetLibrary* assets() override { return &assets_; }

private:
    std::string file_;
    AssetLibrary& assets_;
};

}  // namespace

bool load_data_record(EngineContext& engine, std::string_view name, const TypeInfo& type, void* record) {
    std::optional<json> doc = Application::instance(engine).load_data_asset(name);
    if (!doc) return false;  // the application said why
    const std::string file = std::string(name) + ".json";
    if (!doc->is_object()) {
        log::errorf("{}: a data asset is a JSON object with its \"type\" and fields", file);
        return false;
    }
    // The type name is checked before any field is read, so a file for another record type cannot
    // partly fill this one.
    auto kind = doc->find("type");
    if (kind == doc->end() || !kind->is_string() || kind->get<std::string>() != type.name) {
        log::errorf("{}: /type: expected \"{}\", got {}", file, type.name,
                    kind == doc->end() ? std::string("nothing") : kind->dump());
        return false;
    }
    // Removed so that load_record sees only the record's own fields.
    doc->erase("type");
    // Must come before load_record, so that fields the file leaves out hold their defaults.
    type.apply_defaults(record);
    DataAssetLoadContext ctx(file, engine.assets());
    load_record(type, record, *doc, ctx, "");
    return true;
}

}  // namespace nw
