#pragma once

#include <memory>
#include <optional>

#include "core/hex/hex_layout.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class Mesh;
struct MapBounds;

/// The sea around the island: a large round disc at the sea level whose rim fades out, rising or falling smoothly
/// when the level changes, hidden without a sea; and a faint pulsing ghost where the forecast puts the next level.
/// Levels are layers (the surface stands at the top of the layer); NoSea (INT_MIN) means no sea. The surface is
/// published every frame as the shader global "_TarvikSea" (world height, shown, one layer's height), so the
/// terrain darkens and foams the band of shore just above the water as it rises.
class SeaView final : public Behaviour {
public:
    /// Duration of an animated level change, in seconds of game time.
    static constexpr float RiseSeconds = 0.6f;

    SeaView();
    ~SeaView() override;

    /// Binds the layout, builds the sea and the ghost on the first call (sized by that map), hides the ghost and
    /// sets the level at once.
    void Init(const HexLayout& layout, const MapBounds& bounds, int level);
    /// Moves the sea to a layer, or hides it for NoSea. Ignored before Init. A hidden sea appears at once.
    void SetLevel(int level, bool animate);
    /// Shows the ghost at a forecast level other than the current one; hides it for none or NoSea.
    void SetGhost(std::optional<int> level);
    /// The sea surface of a layer in scene units: 0.04 below the layer's top; 0 without a layout.
    [[nodiscard]] float SurfaceY(int level) const;

    [[nodiscard]] int Level() const { return _level; }
    [[nodiscard]] bool Animating() const { return _t < 1.0f; }
    /// "SeaPlane" and "SeaGhost"; none before Init.
    [[nodiscard]] SceneObject* Plane() const { return _sea.Get(); }
    [[nodiscard]] SceneObject* GhostObject() const;
    [[nodiscard]] const std::shared_ptr<Mesh>& Disc() const { return _seaMesh; }
    [[nodiscard]] const std::shared_ptr<Mesh>& GhostMesh() const { return _ghostMesh; }

    /// The disc "SeaDisc": full alpha to 0.82 of the radius, fading to 0 at the rim.
    [[nodiscard]] static std::shared_ptr<Mesh> BuildDisc(float radius, int segments);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // Tells the terrain shader where the water stands, so the shore just above it reads wet.
    void PublishSurface() const;

    Ref<SceneObject> _sea;
    std::shared_ptr<Mesh> _seaMesh;
    std::shared_ptr<Mesh> _ghostMesh;
    Ref<MeshRenderer> _ghost;
    std::optional<HexLayout> _layout;
    float _fromY = 0.0f;
    float _toY = 0.0f;
    float _t = 1.0f;
    int _level;
};

}  // namespace tarvik
