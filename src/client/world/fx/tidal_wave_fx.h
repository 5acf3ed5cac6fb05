#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class BattleWorld;
class Mesh;

/// A tidal wave disaster on screen: one curved crest of water that rises from a cell, sweeps across the island to
/// another and collapses, throwing spray. Runs on replay time (game time times the world's ReplayScale). On the
/// battle world's child "TidalWaves".
class TidalWaveFx final : public Behaviour {
public:
    /// Seconds of replay time a wave lasts.
    static constexpr float Duration = 2.0f;

    TidalWaveFx() = default;

    /// Stores the world, builds the crest mesh and the hidden child "TidalCrest".
    void Init(BattleWorld& world);
    /// Starts a wave; direction (a hex direction, clamped to 0..5) is used only when both cells share a column;
    /// power (the disaster's strength) is clamped to 1..2.2.
    void Play(const CellKey& from, const CellKey& to, int direction, float power);
    /// Hides the crest.
    void Clear();

    /// The crest mesh "TidalCrest" in its own units: x across (-1..1), y up, z along the travel.
    [[nodiscard]] static std::shared_ptr<Mesh> BuildCrest();

    [[nodiscard]] bool Running() const;
    [[nodiscard]] SceneObject* Crest() const { return _crest.Get(); }
    [[nodiscard]] float Time() const { return _time; }
    [[nodiscard]] float Power() const { return _power; }
    [[nodiscard]] glm::vec3 Direction() const { return _direction; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Step(float k);

    Ref<Behaviour> _world;  // the BattleWorld
    Ref<SceneObject> _crest;
    Ref<MeshRenderer> _renderer;
    std::shared_ptr<Mesh> _mesh;
    PropertyBlock _block;
    glm::vec3 _from{0.0f};
    glm::vec3 _to{0.0f};
    glm::vec3 _direction{0.0f};
    float _time = 0.0f;
    float _carry = 0.0f;
    float _hex = 1.0f;
    float _power = 1.0f;
};

}  // namespace tarvik
