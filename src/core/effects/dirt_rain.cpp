/*
 * Lets dirt fall from a burst onto the columns of a disc and buries the tanks it lands on. For
 * each cell Shower asks Landing for a resting place, adds the material there, and passes the seat
 * that Landing reported to Bury. Without V3 rules the dirt still falls, but no tank is damaged or
 * marked.
 */
#include "core/effects/dirt_rain.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/effects/dirt_burial.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_shapes.h"
#include "core/maps/map_bounds.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::DirtRain {
namespace {

constexpr std::string_view Buried = "buried";

void Bury(EffectContext& ctx, int32_t seat, int32_t tick, int32_t projectileId) {
    // V3 must exist here, which Shower checks before calling.
    ctx.DamageTank(seat, ctx.V3()->BuryDamage, tick, projectileId, Buried);
    // DirtBurial::Mark does nothing without a positive BuriedFireDamage, so the status is then
    // applied directly.
    if (ctx.Rules.BuriedFireDamage <= 0) {
        StatusEffects::Apply(ctx, seat, Buried, 1, tick, false);
    } else {
        DirtBurial::Mark(ctx, seat, tick);
    }
}

/// Dirt that meets a tank rests on the cell over its body, whichever layer of the body it met: a burst inside the
/// body must not leave soil in it. None when that cell is solid.
std::optional<CellKey> OnTankBody(const BattleState& state, const TankState& tank, int32_t& seat) {
    const CellKey cover = DirtBurial::CoverCell(tank, state.TankHeight());
    if (state.Terrain.IsSolid(cover)) {
        return std::nullopt;
    }
    // Written only once the cover is known to be open; otherwise the -1 set by Landing stands.
    seat = tank.Seat;
    return cover;
}

}  // namespace

int32_t Shower(EffectContext& ctx, const CellKey& burst, int32_t radius, int32_t centreCells, std::string_view material,
               int32_t tick, int32_t projectileId) {
    const MapBounds& bounds = ctx.State.Bounds();
    const HexCoord burstColumn(burst.Q, burst.R);
    std::set<int32_t> buried;
    int32_t added = 0;
    for (const HexCoord& column : EffectShapes::DiscColumns(burst, radius)) {
        if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R)) {
            continue;
        }
        const int32_t cells = column == burstColumn ? std::max(1, centreCells) : 1;
        for (int32_t i = 0; i < cells; ++i) {
            int32_t seat = -1;
            // Landing is asked again for each cell because the last one raised the column: over
            // ground at layer 2, three centre cells rest at 3, 4 and 5. On a tank, only the first
            // reports its seat when the burst is above the cover, as the next meets that soil
            // first.
            const std::optional<CellKey> landing = Landing(ctx.State, column, burst.Layer, seat);
            if (!landing.has_value() || !ctx.AddCell(*landing, material, tick, projectileId)) {
                break;
            }
            ++added;
            if (seat >= 0 && ctx.V3() != nullptr && buried.insert(seat).second) {
                Bury(ctx, seat, tick, projectileId);
            }
        }
    }
    return added;
}

std::optional<CellKey> Landing(const BattleState& state, HexCoord column, int32_t fromLayer, int32_t& seat) {
    seat = -1;
    const MapBounds& bounds = state.Bounds();
    const int32_t start = std::min(fromLayer, bounds.MaxLayer);
    if (state.Terrain.IsSolid(column.Q, column.R, start)) {
        // The burst is inside terrain.
        return std::nullopt;
    }
    // The 64-bit counter can step below MinLayer without overflowing, even at the lowest int32_t.
    for (int64_t layer = start; layer >= bounds.MinLayer; --layer) {
        const CellKey cell(column.Q, column.R, static_cast<int32_t>(layer));
        const int32_t occupant = state.TankOccupying(cell, -1);
        if (occupant >= 0) {
            return OnTankBody(state, *state.Tank(occupant), seat);
        }
        if (state.Terrain.IsSolid(cell)) {
            // The cell above is open: the start was tested before the loop, and each higher layer
            // was passed as neither solid nor occupied.
            return cell.Up(1);
        }
    }
    return std::nullopt;
}

}  // namespace tarvik::DirtRain
