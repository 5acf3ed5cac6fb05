/*
 * Turns a forecast record into three glowing overlay meshes: strikes with ignitions, quakes, and
 * expected fires. Awake creates the renderers and fixes their pulse or dash; Show clears the
 * meshes and redraws them through one shared builder, which each draw step clears first and bakes
 * into its own mesh last. TopSolid finds the surface for strike and quake marks, while fires use
 * the cell they are given.
 */
#include "client/world/overlays/forecast_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "client/world/fx/hex_mark_builder.h"
#include "client/world/overlays/env_forecast_view.h"
#include "client/world/scene/world_space.h"
#include "core/env/forecast/forecast_item.h"
#include "core/hex/hex_coord.h"
#include "core/hex/hex_layout.h"
#include "core/maps/map_bounds.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/terrain_grid.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/material.h"

namespace tarvik {
namespace {

constexpr float StrikePulse = 6.0f;
constexpr float QuakePulse = 4.5f;
constexpr float FireDash = 0.5f;
/// Height of a strike zone's beam, in layers.
constexpr float BeamLayers = 10.0f;

bool IsKind(const ForecastItem& item, std::string_view kind) {
    return item.Kind.has_value() && *item.Kind == kind;
}

/// The offsets -extent..extent from a centre coordinate that can still reach a column of the bounds: a column
/// within the bounds' radius has each coordinate within it too. Keeps a zone of any size, or one far off the map,
/// from costing more than the map itself.
struct OffsetRange {
    // The default range is empty: From lies above To, so a loop over it runs zero times.
    int32_t From = 0;
    int32_t To = -1;
};

// Intersects -extent..extent with the offsets that keep the coordinate within -radius..radius.
// Extent 5 around centre 8 with radius 10 gives -5..2; around centre 20 it gives the empty range.
OffsetRange Reachable(int32_t extent, int32_t centre, const MapBounds& bounds) {
    const int64_t radius = std::max(0, bounds.Radius);
    // Worked out in 64 bits, since the sums can leave the 32-bit range for an extreme centre. A
    // non-empty result lies within -extent..extent, so it fits when narrowed back.
    const int64_t from = std::max<int64_t>(-int64_t{extent}, -radius - centre);
    const int64_t to = std::min<int64_t>(extent, radius - centre);
    return from > to ? OffsetRange{} : OffsetRange{static_cast<int32_t>(from), static_cast<int32_t>(to)};
}

}  // namespace

ForecastView::ForecastView() = default;
ForecastView::~ForecastView() = default;

void ForecastView::Awake() {
    _builder = std::make_unique<HexMarkBuilder>();
    Setup("StrikeZones", _strike, StrikePulse, 0.0f);
    Setup("QuakeRings", _quake, QuakePulse, 0.0f);
    Setup("FireNext", _fire, 0.0f, FireDash);
}

void ForecastView::OnDestroy() {
    _strike.reset();
    _quake.reset();
    _fire.reset();
}

void ForecastView::Setup(const std::string& name, std::shared_ptr<Mesh>& mesh, float pulse, float dash) {
    MeshRenderer& renderer = HexMarkBuilder::CreateRenderer(Object(), name, mesh);
    PropertyBlock block;
    if (pulse > 0.0f) {
        block.SetFloat("_Pulse", pulse);
    }
    if (dash > 0.0f) {
        block.SetFloat("_Dash", dash);
    }
    renderer.SetPropertyBlock(block);
}

// Scans from the top down and stops at the first solid layer, so hollows further down don't
// matter. Callers recognise an empty column by a result below MinLayer.
int ForecastView::TopSolid(const TerrainGrid& grid, const MapBounds& b, int q, int r) {
    for (int64_t layer = b.MaxLayer; layer >= b.MinLayer; --layer) {
        if (grid.IsSolid(q, r, static_cast<int32_t>(layer))) {
            return static_cast<int>(layer);
        }
    }
    return b.MinLayer - 1;
}

void ForecastView::Show(const EnvForecastView* view, const TerrainGrid* grid, const HexLayout* layout,
                        const MapBounds* bounds) {
    // One mesh stands for all three here: Awake creates them together and OnDestroy drops them
    // together.
    if (_strike == nullptr) {
        return;
    }
    // Clearing comes before the argument test, so a missing argument leaves an empty overlay
    // instead of the previous marks.
    _strike->Clear();
    _quake->Clear();
    _fire->Clear();
    if (view == nullptr || grid == nullptr || layout == nullptr || bounds == nullptr) {
        return;
    }
    DrawStrikes(*view, *grid, *layout, *bounds);
    DrawQuakes(*view, *grid, *layout, *bounds);
    DrawFires(*view, *grid, *layout);
}

void ForecastView::DrawStrikes(const EnvForecastView& view, const TerrainGrid& grid, const HexLayout& layout,
                               const MapBounds& bounds) {
    const float hex = WorldSpace::HexRadius(layout);
    const float layer = WorldSpace::LayerHeight(layout);
    _builder->Clear();
    for (const std::shared_ptr<ForecastItem>& item : view.Items) {
        if (item == nullptr) {
            continue;
        }
        const bool strike = IsKind(*item, ForecastKinds::StrikeZone);
        if (!strike && !IsKind(*item, ForecastKinds::Ignition)) {
            continue;
        }
        // A negative strike radius counts as 0, which marks the centre alone. An ignition ignores
        // its Radius and marks just its centre cell.
        const int32_t extent = strike ? std::max(0, item->Radius) : 0;
        const OffsetRange qs = Reachable(extent, item->Center.Q, bounds);
        const OffsetRange rs = Reachable(extent, item->Center.R, bounds);
        for (int32_t dq = qs.From; dq <= qs.To; ++dq) {
            for (int32_t dr = rs.From; dr <= rs.To; ++dr) {
                // The two ranges span a parallelogram of offsets; the distance test trims it to a
                // hexagon. For extent 1, (1, 1) and (-1, -1) are at distance 2 and drop out,
                // leaving 7 of 9 cells.
                if (HexCoord::Distance64(0, 0, dq, dr) > extent) {
                    continue;
                }
                const int32_t q = item->Center.Q + dq;
                const int32_t r = item->Center.R + dr;
                if (!BoundsMath::ContainsColumn(bounds, q, r)) {
                    continue;
                }
                const int top = TopSolid(grid, bounds, q, r);
                if (top < bounds.MinLayer) {
                    continue;
                }
                const glm::vec3 p = WorldSpace::TopFace(layout, {q, r, top}) + glm::vec3(0.0f, 0.05f, 0.0f);
                _builder->Outline(p, 0.92f * hex, 0.14f * hex, strike ? StrikeColor : IgniteColor);
                // The beam belongs to the centre column. A zone whose centre is off the map or has
                // no solid layer still outlines its other columns, without a beam.
                if (strike && dq == 0 && dr == 0) {
                    _builder->Column(p, 0.5f * hex, BeamLayers * layer, StrikeColumn);
                }
                if (!strike) {
                    _builder->Fill(p, 0.4f * hex, IgniteColor);
                }
            }
        }
    }
    _builder->BuildInto(*_strike);
}

void ForecastView::DrawQuakes(const EnvForecastView& view, const TerrainGrid& grid, const HexLayout& layout,
                              const MapBounds& bounds) {
    const float hex = WorldSpace::HexRadius(layout);
    _builder->Clear();
    for (const std::shared_ptr<ForecastItem>& item : view.Items) {
        if (item == nullptr || !(IsKind(*item, ForecastKinds::Quake) || IsKind(*item, ForecastKinds::Aftershock))) {
            continue;
        }
        const int top = TopSolid(grid, bounds, item->Center.Q, item->Center.R);
        // A quake over a column with no solid layer is still drawn, at the lowest layer, whereas a
        // strike mark there is skipped.
        const int32_t layer = std::max(top, bounds.MinLayer);
        const glm::vec3 p =
            WorldSpace::ToScene(layout.ColumnPoint(item->Center.Q, item->Center.R, layout.CellTopY(layer)));
        // The added half keeps a quake of radius 0 visible: its reach is 0.865 hex radii, against
        // 2.595 for radius 1.
        const float reach = hex * (static_cast<float>(item->Radius) + 0.5f) * 1.73f;
        const glm::vec3 rings = p + glm::vec3(0.0f, 0.06f, 0.0f);
        _builder->Ring(rings, reach, 0.34f * hex, 48, QuakeColor);
        // Radius 0 stays under this limit and gets no inner ring, which would crowd the fixed
        // centre mark drawn below; from radius 1 on the ring appears.
        if (reach > 1.6f * hex) {
            _builder->Ring(rings, 0.55f * reach, 0.16f * hex, 36, QuakeInner);
        }
        _builder->Ring(rings, 0.6f * hex, 0.26f * hex, 24, QuakeColor);
        _builder->Fill(p + glm::vec3(0.0f, 0.07f, 0.0f), 0.3f * hex, QuakeColor);
    }
    _builder->BuildInto(*_quake);
}

void ForecastView::DrawFires(const EnvForecastView& view, const TerrainGrid& grid, const HexLayout& layout) {
    const float hex = WorldSpace::HexRadius(layout);
    _builder->Clear();
    for (const CellKey& cell : view.FireNext) {
        // A solid cell is marked on its top face, a non-solid one at its own bottom, so that the
        // mark lies at the floor of that cell.
        glm::vec3 p = grid.IsSolid(cell)
                          ? WorldSpace::TopFace(layout, cell)
                          : WorldSpace::ToScene(layout.ColumnPoint(cell.Q, cell.R, layout.CellBottomY(cell.Layer)));
        _builder->Outline(p + glm::vec3(0.0f, 0.04f, 0.0f), 0.85f * hex, 0.1f * hex, FireColor);
    }
    _builder->BuildInto(*_fire);
}

}  // namespace tarvik
