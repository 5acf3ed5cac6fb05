#pragma once

#include <array>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleWorld;
class Mesh;
class SceneObject;
class TankView;

/// The life of a tank's shield bubble: a slowly turning hexagonal lattice whose brightness shows the remaining
/// strength, a pop-in with a column of light when raised, a flash with hex rings and small arcs where a shot is
/// absorbed, and a shatter when it breaks. One lives on the child "ShieldLattice" of each tank's "Shield" object,
/// made on first use.
class ShieldFx final : public Behaviour {
public:
    static constexpr float BubbleRadius = 0.95f;
    /// Seconds.
    static constexpr float PopTime = 0.25f;
    static constexpr float PillarLife = 0.45f;
    static constexpr Color Cyan{0.45f, 0.92f, 1.0f, 1.0f};
    /// Heights of the four lattice rings in the bubble's own space.
    static constexpr std::array<float, 4> BandY{-0.22f, 0.18f, 0.55f, 0.82f};

    ShieldFx() = default;

    /// None when the tank or its attachments are missing, or the attachments have no direct child "Shield"; else the
    /// one under "Shield" (inactive objects included), made and built when missing.
    static ShieldFx* Of(TankView* tank);
    /// Full strength, the bubble pops in with a column of light, a hex ring and rising sparks.
    static void Raise(BattleWorld* world, TankView* tank);
    /// A flash, two hex rings, three arcs and sparks where the shot met the bubble; from: where the shot came from.
    static void Absorb(BattleWorld* world, TankView* tank, std::optional<glm::vec3> from);
    /// Shown strength, clamped to 0..1.
    static void SetStrength(TankView* tank, float fraction);
    /// Shatters and hides the bubble.
    static void Break(BattleWorld* world, TankView* tank);

    /// The shared lattice mesh "ShieldLattice": 66 edges as flat strips, built once.
    [[nodiscard]] static const std::shared_ptr<Mesh>& LatticeMesh();
    /// The shared pillar mesh "ShieldPillar", built once.
    [[nodiscard]] static const std::shared_ptr<Mesh>& PillarMesh();

    [[nodiscard]] float Strength() const { return _strength; }
    [[nodiscard]] float Pop() const { return _pop; }
    [[nodiscard]] float Hit() const { return _hit; }
    [[nodiscard]] float PillarLeft() const { return _pillarLeft; }
    [[nodiscard]] MeshRenderer* Pillar() const { return _pillarR.Get(); }

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Build();
    [[nodiscard]] SceneObject* Bubble() const;

    Ref<MeshRenderer> _latticeR;
    Ref<MeshRenderer> _pillarR;
    PropertyBlock _block;
    float _pop = -1.0f;
    float _hit = 0.0f;
    float _pillarLeft = 0.0f;
    float _strength = 1.0f;
    float _spin = 0.0f;
    bool _built = false;
};

}  // namespace tarvik
