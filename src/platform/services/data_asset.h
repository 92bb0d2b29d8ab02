#pragma once
// DataAsset<T>: a data asset of the application's resources (Application::load_data_asset),
// read into a record type T (NW_RECORD with its description) on first use and kept. The file
// names its type, then gives the record's fields:
//
//   { "type": "PlayerBank", "players": [ { "price": 50000 }, ... ] }
//
// A file that is missing, not an object, or of another type gives nullptr after one error line,
// and the next use tries again. Errors inside the fields are one line each (file and JSON path)
// and leave those fields at their defaults, as scene files do.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/describe.h"
#include "platform/core/engine_context.h"

namespace nw {

// Fills `record` (of type `type`, defaults applied first) from the data asset `name`. False,
// after one error line, when the asset cannot be used at all.
bool load_data_record(EngineContext& engine, std::string_view name, const TypeInfo& type, void* record);

template <Record T>
class DataAsset {
public:
    explicit DataAsset(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // The loaded record, or nullptr (see above).
    const T* get(EngineContext& engine) {
        if (!value_) {
            auto fresh = std::make_unique<T>();
            if (load_data_record(engine, name_, type_of<T>(), fresh.get())) value_ = std::move(fresh);
        }
        return value_.get();
    }
    // Forgets the loaded record; the next use reads the file again.
    void reset() { value_.reset(); }

private:
    std::string name_;
    std::unique_ptr<T> value_;
};

}  // namespace nw
