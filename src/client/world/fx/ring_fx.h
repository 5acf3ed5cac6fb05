#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class Mesh;

/// Flat shapes that grow (or shrink) from one radius to another with an ease-out while they fade: thin round
/// rings, filled discs and hexagonal rings, from three fixed pools on the scene object "Rings" ("Ring0".."Ring15",
/// "Disc0".."Disc7", "Hex0".."Hex5"), each handed out in strict rotation. Main thread only.
class RingFx final : public Behaviour {
public:
    static constexpr int PoolSize = 16;
    static constexpr int DiscPoolSize = 8;
    static constexpr int HexPoolSize = 6;

    /// One pooled shape; it shows exactly while its scene object is active.
    struct Piece {
        Ref<SceneObject> T;
        Ref<MeshRenderer> R;
        /// Seconds left and at launch.
        float Life = 0.0f;
        float MaxLife = 0.0f;
        /// Radius at launch and at the end of life, scene units; From above To contracts.
        float From = 0.0f;
        float To = 0.0f;
        /// Vertical scale.
        float Height = 1.0f;
        /// Colour at launch.
        tarvik::Color Color;
        /// The object whose position the piece tracks, 0.05 above it; none for a still piece.
        Ref<SceneObject> Follow;
    };

    /// The next round ring, lying flat at at; height 1 is the standard thickness; follow may be none.
    void Ring(glm::vec3 at, float from, float to, const Color& color, float life, float height = 1.0f,
              SceneObject* follow = nullptr);
    /// The next round ring, its face turned perpendicular to normal (flat for a zero normal).
    void Ring(glm::vec3 at, glm::vec3 normal, float from, float to, const Color& color, float life);
    /// The next hexagonal ring (corners at 0, 60, 120 ... degrees from +X), turned to normal.
    void HexRing(glm::vec3 at, glm::vec3 normal, float from, float to, const Color& color, float life);
    /// The next filled disc, lying flat.
    void Disc(glm::vec3 at, float from, float to, const Color& color, float life);
    /// Hides every piece of the three pools.
    void ClearAll();

    [[nodiscard]] std::span<const Piece> Rings() const { return _rings; }
    [[nodiscard]] std::span<const Piece> Discs() const { return _discs; }
    [[nodiscard]] std::span<const Piece> Hexes() const { return _hexes; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Piece Create(const std::string& name, const std::shared_ptr<Mesh>& mesh);
    void Launch(Piece& piece, glm::vec3 at, float from, float to, const Color& color, float life, float height,
                SceneObject* follow);
    void Step(Piece& piece, float k);
    void Tick(std::span<Piece> pieces, float dt);
    static void TurnTo(Piece& piece, glm::vec3 normal);

    std::array<Piece, PoolSize> _rings;
    std::array<Piece, DiscPoolSize> _discs;
    std::array<Piece, HexPoolSize> _hexes;
    int _nextRing = 0;
    int _nextDisc = 0;
    int _nextHex = 0;
    std::shared_ptr<Mesh> _ringMesh;
    std::shared_ptr<Mesh> _hexMesh;
    std::shared_ptr<Mesh> _discMesh;
    PropertyBlock _block;
};

}  // namespace tarvik
