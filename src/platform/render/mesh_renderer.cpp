/*
 * Decides which material a renderer shows: its private copy while own_ is set, otherwise the first
 * entry of materials.
 */
#include "platform/render/mesh_renderer.h"

namespace nw {

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("shape", &MeshRenderer::shape);
    d.field("materials", &MeshRenderer::materials);
}

Material* MeshRenderer::shared_material() const { return materials.empty() ? nullptr : materials.front().get(); }

void MeshRenderer::set_shared_material(Material* material) {
    own_.reset();
    if (materials.empty()) {
        // Null on an empty list adds nothing. On a filled list it empties the first slot instead
        // of erasing it, so the materials drawn over it keep their places.
        if (material) materials.emplace_back(material);
    } else {
        materials.front() = AssetRef<Material>(material);
    }
}

Material* MeshRenderer::material() {
    if (!own_) {
        const Material* source = shared_material();
        own_ = source ? std::make_unique<Material>(*source) : std::make_unique<Material>();
    }
    return own_.get();
}

const Material* MeshRenderer::drawn_material() const { return own_ ? own_.get() : shared_material(); }

}  // namespace nw
