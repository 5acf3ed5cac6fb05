#pragma once

#include <memory>
#include <span>
#include <vector>

#include "host/render/cameras/bounds.h"
#include "host/render/cameras/render_pipeline.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"

namespace tarvik {

/// What draws something for its scene object: the base of mesh, line, trail and particle renderers.
/// It draws while enabled on an active object, once for each of its materials, each in that
/// material's queue.
class Renderer : public Behaviour, protected Drawable {
public:
    /// The first material, or none.
    [[nodiscard]] const std::shared_ptr<tarvik::Material>& Material() const;
    void SetMaterial(std::shared_ptr<tarvik::Material> material);
    [[nodiscard]] std::span<const std::shared_ptr<tarvik::Material>> Materials() const { return _materials; }
    void SetMaterials(std::vector<std::shared_ptr<tarvik::Material>> materials) { _materials = std::move(materials); }

    /// Values for this renderer alone, over its materials'. Copied: later changes to the block
    /// given need another call.
    void SetPropertyBlock(const PropertyBlock& block) { _block = block; }
    [[nodiscard]] const PropertyBlock& GetPropertyBlock() const { return _block; }

    /// Among transparent draws of one queue, lower orders draw first (further back).
    int SortingOrder = 0;
    /// 0..31, matched against the cameras' culling masks.
    int Layer = 0;

    /// Where it draws, in world space (what culling uses).
    [[nodiscard]] virtual Bounds WorldBounds() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

    [[nodiscard]] const PropertyBlock* Block() const { return _block.Empty() ? nullptr : &_block; }

private:
    std::vector<std::shared_ptr<tarvik::Material>> _materials;
    PropertyBlock _block;
};

class Mesh;

/// Draws a mesh with its object's transform. Material i draws sub-mesh i; materials beyond the
/// last sub-mesh draw the last one again (extra passes).
class MeshRenderer final : public Renderer {
public:
    std::shared_ptr<tarvik::Mesh> Mesh;

    [[nodiscard]] Bounds WorldBounds() const override;

protected:
    void CollectDraws(DrawCollector& collector) override;
};

}  // namespace tarvik
