/*
 * Finds the nearest contact on a segment by passing one best record through terrain, tanks and
 * foliage in turn. Each stage replaces it only with something nearer, apart from the key order
 * among cells, so the stage order itself settles ties between kinds. Foliage has to come last
 * because it needs the nearest solid or tank contact as its limit. Fractions run along a to b, and
 * the contact point is worked out once at the end.
 */
#include "core/projectiles/hit_scanner.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/hex/hex_layout.h"
#include "core/maps/map_bounds.h"
#include "core/projectiles/foliage_snag.h"
#include "core/projectiles/prism_intersect.h"
#include "core/projectiles/projectile_body.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::HitScanner {

namespace {

void ScanTerrain(const EffectContext& ctx, const Vec3& a, const Vec3& b, int32_t lo, int32_t hi, ProjectileHit& best) {
    // Reused between scans: the hit scan runs for every body on every tick and must not allocate.
    thread_local std::vector<HexCoord> columns;
    const HexLayout& layout = ctx.Layout();
    const TerrainGrid& terrain = ctx.Terrain();
    PrismIntersect::CandidateColumns(layout, a, b, columns);
    double apothem = layout.Apothem();
    double layerHeight = layout.LayerHeight();
    for (HexCoord column : columns) {
        double cx = layout.CenterX(column.Q, column.R);
        double cz = layout.CenterZ(column.R);
        // The wider counter cannot wrap when hi is the largest 32-bit layer.
        for (int64_t m = lo; m <= hi; ++m) {
            auto layer = static_cast<int32_t>(m);
            if (!terrain.IsSolid(column.Q, column.R, layer)) {
                continue;
            }
            double t = 0.0;
            if (!PrismIntersect::Segment(a, b, cx, cz, apothem, layerHeight * static_cast<double>(m),
                                         layerHeight * static_cast<double>(m + 1), t)) {
                continue;
            }
            CellKey cell(column.Q, column.R, layer);
            // Neighbouring prisms share faces, so equal fractions do occur; the key order then
            // picks the same cell whatever order the columns come in. best.Cell is read only on a
            // tie, when an earlier cell has already filled it.
            if (t < best.T || (t == best.T && cell.CompareTo(best.Cell) < 0)) {
                best.Found = true;
                best.T = t;
                best.IsTank = false;
                best.Cell = cell;
            }
        }
    }
}

void ScanTanks(const EffectContext& ctx, const ProjectileBody& body, const Vec3& a, const Vec3& b,
               ProjectileHit& best) {
    const HexLayout& layout = ctx.Layout();
    double apothem = layout.Apothem();
    double layerHeight = layout.LayerHeight();
    int64_t tankHeight = ctx.TankHeight();
    for (const TankState& tank : ctx.State.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        // A shell starts at its own tank and would hit it at once, so the owner is skipped until
        // OwnerClear is set. The mask below works separately and can hide any seat that has a bit.
        if (tank.Seat == body.OwnerSeat && !body.OwnerClear) {
            continue;
        }
        if ((body.IgnoreSeatMask & ProjectileBody::SeatBit(tank.Seat)) != 0) {
            continue;
        }
        const CellKey& support = tank.Support;
        // The tank stands on its support cell: with support layer 4 and height 2 it fills layers 5
        // and 6, from 5 to 7 layer heights.
        double y0 = layerHeight * static_cast<double>(static_cast<int64_t>(support.Layer) + 1);
        double y1 = layerHeight * static_cast<double>(static_cast<int64_t>(support.Layer) + tankHeight + 1);
        double t = 0.0;
        if (!PrismIntersect::Segment(a, b, layout.CenterX(support.Q, support.R), layout.CenterZ(support.R), apothem, y0,
                                     y1, t)) {
            continue;
        }
        // The strict comparison leaves a tie with the cell already found, and between two tanks
        // with the one earlier in the state's list.
        if (t < best.T) {
            best.Found = true;
            best.T = t;
            best.IsTank = true;
            best.Seat = tank.Seat;
            best.Cell = support;
        }
    }
}

}  // namespace

ProjectileHit FindFirst(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b) {
    ProjectileHit best;
    // Starting at the largest double lets the first contact win without a separate test of Found.
    best.T = std::numeric_limits<double>::max();
    const HexLayout& layout = ctx.Layout();
    const MapBounds& bounds = ctx.State.Bounds();
    int32_t lo = std::max(bounds.MinLayer, layout.LayerAt(std::min(a.Y, b.Y)));
    int32_t hi = std::min(bounds.MaxLayer, layout.LayerAt(std::max(a.Y, b.Y)));
    // A segment outside the map's layers skips terrain only; tanks are still tested, as their
    // height is not clamped to those layers.
    if (hi >= lo) {
        ScanTerrain(ctx, a, b, lo, hi, best);
    }
    ScanTanks(ctx, body, a, b, best);
    if (ctx.HasEnv()) {
        FoliageSnag::Check(ctx, body, a, b, best);
    }
    if (best.Found) {
        // Point is filled only for a hit, so callers must check Found before using it.
        best.Point = Vec3::Lerp(a, b, best.T);
    }
    return best;
}

}  // namespace tarvik::HitScanner
