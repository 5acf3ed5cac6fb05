/*
 * Dresses one pivot and its fixed set of layer nodes for flight after flight. Launch looks up the
 * spec and the cached meshes, forgets the previous flight's velocity and trail timing, and shows a
 * first level. Tick then picks the level from quality and on-screen size, turns and offsets the
 * pivot and poses the layers. Both change levels through Apply, which keeps _lod in step with the
 * meshes on the renderers. Until Launch has run, Tick and EmitTrails return without doing
 * anything.
 */
#include "client/world/shapes/shape_rig.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "client/world/fx/fx_quality.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/shapes/shape_animator.h"
#include "client/world/shapes/shape_cache.h"
#include "client/world/shapes/shape_catalog.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/material.h"
#include "host/render/shading/shader.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

// Indexed by layer number, like the Meshes, Emissive and Anims of a level, so the order has to
// match theirs. Raising LayerCount without adding a name still compiles but leaves a null entry.
constexpr const char* LayerNames[ShapeKit::LayerCount] = {"ShapeBody", "ShapeGlow", "ShapePart0", "ShapePart1"};
constexpr float DefaultMinPx = 18.0f;
constexpr float NoShapeHalo = 1.9f;
constexpr float HaloPerSize = 1.25f;

// The unlit overlay material culls nothing and writes no depth, so on a closed glowing body the face drawn last
// would win; emissive layers get an opaque unlit material of their own.
std::shared_ptr<Material> MakeGlowMaterial() {
    const Shader* shader = TarvikMaterials::LoadShader("TarvikShapeGlow", "Tarvik/ShapeGlow");
    // Emissive layers still draw when the shader cannot be loaded. LayerMaterial keeps the result,
    // so the fallback then lasts for the whole run.
    if (shader == nullptr) {
        return TarvikMaterials::Unlit();
    }
    auto material = std::make_shared<Material>(shader);
    material->Name = "TarvikShapeGlow";
    return material;
}

bool LowQuality() {
    return FxQuality::Level() == FxQualityLevel::Low;
}

}  // namespace

ShapeRig ShapeRig::Create(SceneObject& shellRoot) {
    ShapeRig rig;
    SceneObject& pivot = Scene::Create("ShapePivot", &shellRoot);
    pivot.Transform().SetLocal(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    rig._pivot = &pivot;
    for (int i = 0; i < ShapeKit::LayerCount; ++i) {
        SceneObject& layer = Scene::Create(LayerNames[i], &pivot);
        // Shells cast and take no shadows: the renderer draws none.
        auto& renderer = layer.Add<MeshRenderer>();
        renderer.SetEnabled(false);
        rig._layers[i] = &layer;
        rig._renderers[i] = &renderer;
    }
    return rig;
}

// The spec comes first because its ShapeId selects the meshes. _lod points into the object _meshes
// holds, so after _meshes is replaced Apply has to follow before anything reads _lod.
void ShapeRig::Launch(std::string_view weaponId, std::optional<std::string_view> family,
                      std::optional<std::string_view> tier, bool child) {
    _spec = &ShapeCatalog::Get(weaponId, family, tier, child);
    _meshes = ShapeCache::Get(_spec->ShapeId);
    _phase = ShapeAnimator::Phase(weaponId);
    _trail1.Reset();
    _trail2.Reset();
    // Without this, the first Tick would bank from the last flight's velocity into the new one.
    _hasVelocity = false;
    Apply(LowQuality() ? _meshes->Lite : _meshes->Full);
}

void ShapeRig::Apply(const ShapeLod& lod) {
    // Compares addresses, not contents; this lets Tick call Apply each frame at low quality
    // without touching the renderers again.
    if (_lod == &lod) {
        return;
    }
    _lod = &lod;
    for (int i = 0; i < ShapeKit::LayerCount; ++i) {
        MeshRenderer* renderer = _renderers[i].Get();
        if (renderer == nullptr) {
            continue;
        }
        renderer->Mesh = lod.Meshes[i];
        renderer->SetMaterial(LayerMaterial(lod.Emissive[i]));
        // A level may leave a layer without a mesh. The disabled renderer is also what makes Tick
        // skip that layer.
        renderer->SetEnabled(lod.Meshes[i] != nullptr);
        ShapeAnimator::ResetLayer(renderer->Transform());
    }
}

const std::shared_ptr<Material>& ShapeRig::LayerMaterial(bool emissive) {
    if (!emissive) {
        return TarvikMaterials::Lit();
    }
    // Kept for the run: never freed from a static destructor, after the GL context is gone.
    static const auto* glow = new std::shared_ptr<Material>(MakeGlowMaterial());
    return *glow;
}

bool ShapeRig::IsLite() const {
    return _meshes != nullptr && _lod == &_meshes->Lite;
}

void ShapeRig::Tick(float timeSinceLaunch, glm::vec3 velocity, float screenPx, float dt) {
    if (_spec == nullptr || _meshes == nullptr) {
        return;
    }
    bool low = LowQuality();
    // The gap between the two limits stops flicker: a shell shrinking to 35 px turns lite, stays
    // lite at 40 px and returns to full at 44 px. Low quality forces lite at any size. A size of 0
    // or less, meaning unknown, changes nothing by itself.
    if (low || (screenPx > 0.0f && screenPx < LiteBelowPx && !IsLite())) {
        Apply(_meshes->Lite);
    } else if (screenPx >= FullAbovePx && IsLite()) {
        Apply(_meshes->Full);
    }

    // Must run before _lastVelocity is overwritten below, or both velocities would be equal and no
    // turn would be seen.
    float turnRate =
        _hasVelocity && _spec->Has(ShapeFlags::Bank) ? ShapeAnimator::TurnRate(_lastVelocity, velocity, dt) : 0.0f;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    if (glm::dot(velocity, velocity) > 1e-8f) {
        _lastVelocity = velocity;
        _hasVelocity = true;
        // A shell that stops keeps its last heading; one that has not moved since launch faces +Z.
        direction = velocity;
    } else if (_hasVelocity) {
        direction = _lastVelocity;
    }

    if (SceneObject* pivot = _pivot.Get()) {
        pivot->Transform().SetRotation(ShapeAnimator::Orient(*_spec, _phase, direction, timeSinceLaunch, turnRate));
        pivot->Transform().SetLocalPosition(ShapeAnimator::Offset(*_spec, timeSinceLaunch));
    }
    // Starts at 1 because layer 0 moves only with the pivot. _lod is set here, since Launch sets
    // it along with _meshes.
    for (int i = 1; i < ShapeKit::LayerCount; ++i) {
        MeshRenderer* renderer = _renderers[i].Get();
        if (renderer == nullptr || !renderer->Enabled()) {
            continue;
        }
        if (low) {
            ShapeAnimator::ResetLayer(renderer->Transform());
        } else {
            ShapeAnimator::AnimateLayer(renderer->Transform(), _lod->Anims[i], timeSinceLaunch, _phase);
        }
    }
}

void ShapeRig::EmitTrails(ParticleFx* p, RingFx* rings, LineFx* lines, glm::vec3 pos, glm::vec3 moved, float size,
                          const Color& trail, float dt) {
    if (_spec == nullptr) {
        return;
    }
    // Each kind has its own state, so two kinds with different intervals do not disturb each
    // other's timing.
    ShapeTrails::Emit(_spec->Trail, _trail1, p, rings, lines, pos, moved, size, trail, dt);
    ShapeTrails::Emit(_spec->Trail2, _trail2, p, rings, lines, pos, moved, size, trail, dt);
}

void ShapeRig::SetVisible(bool visible) {
    if (SceneObject* pivot = _pivot.Get()) {
        pivot->SetActive(visible);
    }
}

float ShapeRig::MinScreenPx() const {
    return _spec != nullptr ? _spec->MinPx : DefaultMinPx;
}

float ShapeRig::HaloDiameter() const {
    if (_lod == nullptr) {
        return NoShapeHalo;
    }
    glm::vec3 size = _lod->Bounds.Size();
    // The floor of 1 keeps the halo of a small shape at 1.25. A level measuring 0.8 by 0.8 by 2.4
    // gets 1.25 * 2.4 = 3.0.
    return HaloPerSize * std::max({1.0f, size.x, size.y, size.z});
}

Color ShapeRig::HaloColor(const Color& weapon) const {
    return ShapeCatalog::HaloColor(_spec, weapon);
}

}  // namespace tarvik
