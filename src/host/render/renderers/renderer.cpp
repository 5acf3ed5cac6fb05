/*
 * Holds what renderers share, their material list and their registration with DrawRegistry between
 * enable and disable, and draws meshes by pairing material slots with submeshes.
 */
#include "host/render/renderers/renderer.h"

#include "host/render/gpu/mesh.h"
#include "host/scene/transform.h"

namespace tarvik {

const std::shared_ptr<Material>& Renderer::Material() const {
    // A lasting empty pointer, so that a reference can be returned even when there are no
    // materials.
    static const std::shared_ptr<tarvik::Material> none;
    return _materials.empty() ? none : _materials.front();
}

void Renderer::SetMaterial(std::shared_ptr<tarvik::Material> material) {
    // Replaces the whole list, not just the first slot.
    _materials.clear();
    _materials.push_back(std::move(material));
}

void Renderer::OnEnable() {
    DrawRegistry::Add(this);
}

void Renderer::OnDisable() {
    DrawRegistry::Remove(this);
}

Bounds MeshRenderer::WorldBounds() const {
    if (!Mesh) {
        return {Transform().Position(), glm::vec3(0.0f)};
    }
    return Mesh->Bounds().Transformed(Transform().LocalToWorld());
}

void MeshRenderer::CollectDraws(DrawCollector& collector) {
    if (!Mesh || Mesh->VertexCount() == 0) {
        return;
    }
    Bounds bounds = WorldBounds();
    if (!collector.Visible(bounds, Layer)) {
        return;
    }
    const glm::mat4& objectToWorld = Transform().LocalToWorld();
    int last = Mesh->SubMeshCount() - 1;
    int index = 0;
    for (const auto& material : Materials()) {
        if (material) {
            // Materials beyond the last submesh draw it again: three materials on two submeshes
            // draw 0, 1, 1. An empty slot draws nothing but still uses up its index.
            collector.AddMesh(*Mesh, std::min(index, last), *material, objectToWorld, Block(), bounds, SortingOrder);
        }
        ++index;
    }
}

}  // namespace tarvik
