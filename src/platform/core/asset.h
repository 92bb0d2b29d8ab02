#pragma once
// Assets: named data the scene refers to (animation clips, sounds, materials, fonts, data
// assets). They live for the whole run in the engine's AssetLibrary, loaded on first use from
// content/assets/<kind>/<name>.json, so every user shares one instance: changing a shared
// material's colour changes it for all.
//
// An asset type describes itself like a component (NW_ASSET, fields with Describe) and names
// its folder:
//
//   class AnimationClip : public nw::Asset {
//       NW_ASSET(AnimationClip, "clips")
//       float length = 1;
//   };

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/ref.h"

namespace nw {

struct TypeInfo;
template <class T>
class Describe;
template <class T>
const TypeInfo& type_of();

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }
    virtual const TypeInfo& type_info() const = 0;
    // Called once its fields are loaded; returns false (after error lines) when the data do not
    // make a usable asset. `report` names the file and path.
    virtual bool finish_load(const std::function<void(std::string_view path, std::string_view message)>& report) {
        (void)report;
        return true;
    }

private:
    friend class AssetLibrary;
    std::string name_;
};

// A reference from scene data to an asset by name; absent when unset or unknown.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(T* asset) : asset_(asset) {}
    T* get() const { return asset_; }
    T* operator->() const {
        if (!asset_) throw UnsetReference(this);
        return asset_;
    }
    explicit operator bool() const { return asset_ != nullptr; }
    bool operator==(const AssetRef&) const = default;

private:
    T* asset_ = nullptr;
};

}  // namespace nw

// In an asset class body: its type name, its folder under content/assets, its description.
#define NW_ASSET(Type, folder_name)                                                    \
public:                                                                                \
    static constexpr std::string_view type_name = #Type;                               \
    static constexpr std::string_view folder = folder_name;                            \
    static void describe(::nw::Describe<Type>& d);                                     \
    const ::nw::TypeInfo& type_info() const override { return ::nw::type_of<Type>(); } \
                                                                                       \
public:
