#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class Mesh;

/// The solid part of an impact: lit debris cubes thrown up from a point, falling, tumbling and shrinking away, and
/// short hexagonal fireball flashes that swell and fade. Two fixed pools on the scene object "Fx", handed out in
/// strict rotation. Main thread only.
class ImpactFx final : public Behaviour {
public:
    static constexpr int DebrisPoolSize = 160;
    static constexpr int FlashPoolSize = 8;

    /// One pooled piece; it shows exactly while its scene object is active.
    struct Piece {
        Ref<SceneObject> T;
        Ref<MeshRenderer> R;
        /// Debris only: units a second, and degrees a second about the piece's own axes.
        glm::vec3 Velocity{0.0f};
        glm::vec3 Spin{0.0f};
        float Life = 0.0f;
        float MaxLife = 0.0f;
        /// Debris: edge length at launch; flash: radius to reach.
        float Size = 0.0f;
        bool IsFlash = false;
        /// Flash colour (a debris colour lives only on its renderer).
        tarvik::Color Color;
    };

    /// Throws count cubes from around at (scene point) at about speed units a second, mostly steeply upward.
    void Debris(glm::vec3 at, const Color& color, int count, float speed);
    /// One flash at at that swells to about radius scene units over 0.45 s, fading from FxQuality.FlashScale.
    void Flash(glm::vec3 at, float radius, const Color& color);
    /// Hides every piece; the rotation goes on from where it was.
    void ClearAll();

    [[nodiscard]] const std::vector<Piece>& DebrisPieces() const { return _debris; }
    [[nodiscard]] const std::vector<Piece>& Flashes() const { return _flashes; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Piece Make(const char* name, const std::shared_ptr<Mesh>& mesh, bool flash);
    void StepDebris(Piece& piece, float dt);
    void StepFlash(Piece& piece, float dt);
    void Paint(Piece& piece, const Color& color);

    std::vector<Piece> _debris;
    std::vector<Piece> _flashes;
    PropertyBlock _block;
    std::shared_ptr<Mesh> _cube;
    std::shared_ptr<Mesh> _flashMesh;
    int _nextDebris = 0;
    int _nextFlash = 0;
};

}  // namespace tarvik
