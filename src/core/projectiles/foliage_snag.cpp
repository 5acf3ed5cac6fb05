/*
 * Finds the leafy cells along a segment and decides whether a shell is caught in them. LeafCells
 * lists the cells in the order they are entered, and Check adds them to the set kept in the body,
 * which carries the count from one segment to the next. Check runs on a contact already found and
 * replaces it only with a leaf entered earlier.
 */
#include "core/projectiles/foliage_snag.h"

#include <algorithm>
#include <limits>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_layout.h"
#include "core/maps/map_bounds.h"
#include "core/projectiles/prism_intersect.h"
#include "core/projectiles/projectile_body.h"
#include "core/projectiles/projectile_hit.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"

namespace tarvik::FoliageSnag {

namespace {

bool NeverSnagged(const EffectContext& ctx, const ProjectileBody& body) {
    FlightKind flight = body.Flight();
    if (flight == FlightKind::Drill || flight == FlightKind::Beam || flight == FlightKind::Tunnel) {
        return true;
    }
    // The exemption needs the flight kind and the weapon id together, so other weapons with Roller
    // flight can still be caught.
    return ctx.Rules.ThreeCellShells && flight == FlightKind::Roller && body.Weapon->WeaponId == "roller";
}

}  // namespace

std::vector<std::pair<double, CellKey>> LeafCells(EffectContext& ctx, const Vec3& a, const Vec3& b, double maxT) {
    std::vector<std::pair<double, CellKey>> leaves;
    const EnvState* env = ctx.Env();
    if (env == nullptr || env->Overlay.Count() == 0) {
        return leaves;
    }
    const HexLayout& layout = ctx.Layout();
    const MapBounds& bounds = ctx.State.Bounds();
    // Only layers inside the map are searched; a segment wholly above or below it leaves hi under
    // lo and yields nothing.
    int32_t lo = std::max(bounds.MinLayer, layout.LayerAt(std::min(a.Y, b.Y)));
    int32_t hi = std::min(bounds.MaxLayer, layout.LayerAt(std::max(a.Y, b.Y)));
    if (hi < lo) {
        return leaves;
    }
    thread_local std::vector<HexCoord> columns;
    PrismIntersect::CandidateColumns(layout, a, b, columns);
    double apothem = layout.Apothem();
    double layerHeight = layout.LayerHeight();
    for (HexCoord column : columns) {
        double cx = layout.CenterX(column.Q, column.R);
        double cz = layout.CenterZ(column.R);
        // The 64-bit counter lets the loop end even if hi is the largest 32-bit value.
        for (int64_t m = lo; m <= hi; ++m) {
            CellKey cell(column.Q, column.R, static_cast<int32_t>(m));
            if (!env->Overlay.IsLeafy(cell)) {
                continue;
            }
            double t = 0.0;
            if (PrismIntersect::Segment(a, b, cx, cz, apothem, layerHeight * static_cast<double>(m),
                                        layerHeight * static_cast<double>(m + 1), t) &&
                t < maxT) {
                leaves.emplace_back(t, cell);
            }
        }
    }
    // Check stops at the n-th new cell, so the order decides which cell catches the shell; the key
    // tie-break makes it independent of the column order.
    std::sort(leaves.begin(), leaves.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : x.second.CompareTo(y.second) < 0;
    });
    return leaves;
}

void Check(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b, ProjectileHit& best) {
    const EnvironmentRules* envRules = ctx.EnvRules();
    const EnvState* env = ctx.Env();
    if (envRules == nullptr || env == nullptr) {
        return;
    }
    int32_t needed = envRules->FoliageSnagCells;
    if (needed <= 0 || env->Overlay.Count() == 0) {
        return;
    }
    if (NeverSnagged(ctx, body)) {
        return;
    }
    // Leaves at or beyond the contact are left out, as the shell never gets to them: a tie goes to
    // the contact.
    double maxT = best.Found ? best.T : std::numeric_limits<double>::max();
    std::vector<std::pair<double, CellKey>> leaves = LeafCells(ctx, a, b, maxT);
    if (leaves.empty()) {
        return;
    }
    // The set is created at the first leaf met, so shells that touch no foliage never allocate it.
    if (!body.LeafVisited) {
        body.LeafVisited = std::make_unique<std::unordered_set<CellKey>>();
    }
    for (const auto& [t, cell] : leaves) {
        // A leaf crossed by two segments counts once. With needed = 3 and A and B already visited,
        // a segment entering B, C and D skips B and is caught in C; D is never recorded.
        if (!body.LeafVisited->insert(cell).second) {
            continue;
        }
        if (static_cast<int64_t>(body.LeafVisited->size()) >= needed) {
            // Fields of an earlier tank hit are reset here; Point is not set, since
            // HitScanner::FindFirst derives it from T afterwards.
            best.Found = true;
            best.T = t;
            best.IsTank = false;
            best.Seat = 0;
            best.Cell = cell;
            best.IsSnag = true;
            return;
        }
    }
}

}  // namespace tarvik::FoliageSnag
