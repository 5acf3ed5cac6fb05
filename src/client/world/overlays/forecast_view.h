#pragma once

#include <memory>
#include <string>

#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"

namespace tarvik {

class EnvForecastView;
class HexLayout;
class HexMarkBuilder;
class Mesh;
class TerrainGrid;
struct MapBounds;

/// The environment's forecast drawn on the terrain as glowing flat marks, in three meshes: "StrikeZones" (lightning
/// strike hexes with a translucent beam over each zone's centre, and ignition cells), "QuakeRings" (coming quakes
/// and aftershocks) and "FireNext" (cells expected to catch fire). On the battle world's child "Forecast".
class ForecastView final : public Behaviour {
public:
    static constexpr Color32 StrikeColor{255, 240, 120, 210};
    static constexpr Color32 StrikeColumn{255, 240, 160, 70};
    static constexpr Color32 QuakeColor{255, 140, 40, 245};
    static constexpr Color32 QuakeInner{255, 200, 90, 170};
    static constexpr Color32 IgniteColor{255, 70, 40, 220};
    static constexpr Color32 FireColor{255, 140, 40, 200};

    ForecastView();
    ~ForecastView() override;
    ForecastView(const ForecastView&) = delete;
    ForecastView& operator=(const ForecastView&) = delete;

    /// Clears the three meshes and, when all four are given, draws the view's strike zones, ignitions, quakes and
    /// next-phase fires on the grid. No view clears the overlay.
    void Show(const EnvForecastView* view, const TerrainGrid* grid, const HexLayout* layout, const MapBounds* bounds);

    /// The highest layer from b.MaxLayer down to b.MinLayer at which column (q, r) is solid; b.MinLayer - 1 when
    /// none is.
    [[nodiscard]] static int TopSolid(const TerrainGrid& grid, const MapBounds& b, int q, int r);

    [[nodiscard]] const std::shared_ptr<Mesh>& StrikeMesh() const { return _strike; }
    [[nodiscard]] const std::shared_ptr<Mesh>& QuakeMesh() const { return _quake; }
    [[nodiscard]] const std::shared_ptr<Mesh>& FireMesh() const { return _fire; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /// One renderer and its mesh; "_Pulse" only when pulse > 0, "_Dash" only when dash > 0.
    void Setup(const std::string& name, std::shared_ptr<Mesh>& mesh, float pulse, float dash);
    void DrawStrikes(const EnvForecastView& view, const TerrainGrid& grid, const HexLayout& layout,
                     const MapBounds& bounds);
    void DrawQuakes(const EnvForecastView& view, const TerrainGrid& grid, const HexLayout& layout,
                    const MapBounds& bounds);
    void DrawFires(const EnvForecastView& view, const TerrainGrid& grid, const HexLayout& layout);

    std::unique_ptr<HexMarkBuilder> _builder;
    std::shared_ptr<Mesh> _strike;
    std::shared_ptr<Mesh> _quake;
    std::shared_ptr<Mesh> _fire;
};

}  // namespace tarvik
