#pragma once
// MeshRenderer: draws its object as a greybox shape with its materials.
//
// Shared and own material. `materials` names assets, and every renderer naming the same asset
// shares one instance: writing `shared_material()->color` recolours all of them (a door lamp
// colour that every lamp of that material shows). `material()` instead gives this renderer its
// own copy of the first material, made on the first call; writes to it change this object
// alone, and from then on the object is drawn with its copy, which no longer follows changes
// to the shared material. `set_shared_material` puts a shared material back in first place and
// drops the copy.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/render/material.h"

namespace nw {

enum class MeshShape { Box, Sphere, Capsule, Plane, Quad };

NW_ENUM_NAMES_IN_NW(MeshShape, "Box", "Sphere", "Capsule", "Plane", "Quad");

class MeshRenderer : public Component {
    NW_COMPONENT(MeshRenderer)

    MeshShape shape = MeshShape::Box;
    // By asset name; the first is the main material, the others are drawn over it in order.
    std::vector<AssetRef<Material>> materials;

    // The first of `materials` (shared with every renderer naming it), or nullptr.
    Material* shared_material() const;
    // Makes `material` the first of `materials` and drops this renderer's own copy.
    void set_shared_material(Material* material);

    // This renderer's own copy of the first material, made on the first call (from a plain
    // white "Lit" material when there is none). Changing it changes this object only.
    Material* material();
    bool has_own_material() const { return own_ != nullptr; }
    // What the window draws as the main material: the own copy if made, else the shared one.
    const Material* drawn_material() const;

private:
    // Not a scene-data field: a copy of the object starts again from the shared material.
    std::unique_ptr<Material> own_;
};

}  // namespace nw
