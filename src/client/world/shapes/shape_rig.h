#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_trails.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class Material;
class ParticleFx;
class RingFx;
class LineFx;
class ShapeSpec;
class ShapeMeshes;
class ShapeLod;

/// The flying instance of a shell shape under one pooled shell view: a pivot "ShapePivot" with four layer nodes
/// ("ShapeBody", "ShapeGlow", "ShapePart0", "ShapePart1") that show one level of detail. Each frame it turns the
/// pivot by the ShapeSpec, shakes it, switches between the full and the lite level by on-screen size and poses the
/// animated layers. Made once per view and reused for every flight; it owns its nodes, the cache owns the meshes.
/// Main thread only.
class ShapeRig {
public:
    /// Switch to the lite level below this on-screen size (pixels)...
    static constexpr float LiteBelowPx = 36.0f;
    /// ...and back to the full level at or above this one.
    static constexpr float FullAbovePx = 44.0f;

    /// Builds the node tree under the shell root; the renderers start disabled.
    [[nodiscard]] static ShapeRig Create(SceneObject& shellRoot);

    /// Picks ShapeSpec, shape and level for a new flight. family and tier are the weapon's, none when unknown.
    void Launch(std::string_view weaponId, std::optional<std::string_view> family, std::optional<std::string_view> tier,
                bool child);
    /// One frame: orientation, level and layer poses. velocity in scene units a second; screenPx the shell's
    /// on-screen diameter (0 or less when unknown); dt seconds.
    void Tick(float timeSinceLaunch, glm::vec3 velocity, float screenPx, float dt);
    /// The ShapeSpec's two trail kinds for this frame; nothing without a ShapeSpec.
    void EmitTrails(ParticleFx* p, RingFx* rings, LineFx* lines, glm::vec3 pos, glm::vec3 moved, float size,
                    const Color& trail, float dt);
    /// Shows or hides the pivot and with it every layer.
    void SetVisible(bool visible);
    /// Shows a level; nothing when it is already shown.
    void Apply(const ShapeLod& lod);
    /// The shared material a shape layer is drawn with: the lit one, or for an emissive layer the glow one, which
    /// ignores the sun but stays a solid, depth-written surface. Shape pieces use the same rule.
    [[nodiscard]] static const std::shared_ptr<Material>& LayerMaterial(bool emissive);

    /// The ShapeSpec of the current flight; none before the first launch.
    [[nodiscard]] const ShapeSpec* Spec() const { return _spec; }
    /// A shape is loaded and its lite level is shown.
    [[nodiscard]] bool IsLite() const;
    [[nodiscard]] SceneObject* Pivot() const { return _pivot.Get(); }
    [[nodiscard]] SceneObject* Layer(int i) const { return _layers[i].Get(); }
    [[nodiscard]] MeshRenderer* Renderer(int i) const { return _renderers[i].Get(); }
    /// The level now shown; none before the first launch.
    [[nodiscard]] const ShapeLod* Lod() const { return _lod; }
    /// The ShapeSpec's smallest on-screen size; 18 without a ShapeSpec.
    [[nodiscard]] float MinScreenPx() const;
    /// Diameter of the halo disc relative to the shell: 1.9 without a level, else 1.25 times the larger of 1 and
    /// the level's largest dimension.
    [[nodiscard]] float HaloDiameter() const;
    /// The halo colour behind this shell for a weapon colour.
    [[nodiscard]] Color HaloColor(const Color& weapon) const;
    [[nodiscard]] float PhaseDeg() const { return _phase; }
    [[nodiscard]] const TrailState& Trail1() const { return _trail1; }
    [[nodiscard]] const TrailState& Trail2() const { return _trail2; }

private:
    Ref<SceneObject> _pivot;
    std::array<Ref<SceneObject>, ShapeKit::LayerCount> _layers;
    std::array<Ref<MeshRenderer>, ShapeKit::LayerCount> _renderers;
    std::shared_ptr<const ShapeMeshes> _meshes;
    const ShapeLod* _lod = nullptr;
    float _phase = 0.0f;
    glm::vec3 _lastVelocity{0.0f};
    bool _hasVelocity = false;
    TrailState _trail1;
    TrailState _trail2;
    const ShapeSpec* _spec = nullptr;
};

}  // namespace tarvik
