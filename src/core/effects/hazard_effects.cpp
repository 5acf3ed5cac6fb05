/*
 * Lays burning hazards on solid cells, ages them, lets them hurt tanks and takes them away. Spill
 * gets its cells from SpreadCells, replaces what burns there, hurts the tanks standing on them and
 * then trims the total through EnforceCap. TickOwnedBy ages one seat's hazards and burns their
 * cells, while BurnStanding separately hurts the tank standing on one. Every removal here goes
 * through Remove, which takes the hazard off the state's list and reports it with an event.
 */
#include "core/effects/hazard_effects.h"

#include <algorithm>
#include <unordered_set>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/hazard_state.h"
#include "core/battle/turns/lap_tracker.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/hex_wind.h"
#include "core/effects/trigger_site.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/effect_def.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::HazardEffects {
namespace {

using HazardList = std::vector<std::shared_ptr<HazardState>>;

bool Contains(const HazardList& hazards, const std::shared_ptr<HazardState>& hazard) {
    // Compares the pointers, not the contents, so a new hazard on the same cell does not pass for
    // the old one.
    return std::find(hazards.begin(), hazards.end(), hazard) != hazards.end();
}

/// Column key for the set of columns a spill has used.
uint64_t ColumnKey(int32_t q, int32_t r) {
    // Going through uint32 first keeps a negative r out of the upper half: q 1 and r -1 give
    // 0x00000001FFFFFFFF.
    return (uint64_t{static_cast<uint32_t>(q)} << 32) | uint64_t{static_cast<uint32_t>(r)};
}

}  // namespace

int32_t Spill(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId) {
    BattleState& state = ctx.State;
    // A site without an owner has a negative seat; the acting seat then owns the fire.
    const int32_t owner = site.OwnerSeat >= 0 ? site.OwnerSeat : ctx.ActorSeat;
    const CellKey start = site.Impact;
    const int32_t cycles = std::min(def.Cycles, ctx.Rules.MaxHazardCycles);
    // The fire needs solid ground with a free cell above it, and at least one cycle to live.
    if (!ctx.Terrain().IsSolid(start) || ctx.Terrain().IsSolid(start.Up(1)) || cycles <= 0) {
        return 0;
    }
    const std::vector<CellKey> cells = SpreadCells(ctx, start, def, HexWind::Sector(state.WindX, state.WindZ));
    for (const CellKey& cell : cells) {
        // The old hazard goes before the new one is added, so the cell does not hold both.
        if (const std::shared_ptr<HazardState> existing = state.HazardAt(cell)) {
            Remove(ctx, existing, tick, projectileId, "replaced");
        }
        auto hazard = std::make_shared<HazardState>();
        hazard->Id = state.NextHazardId;
        // The step is made in unsigned arithmetic, because overflowing a signed integer is
        // undefined.
        state.NextHazardId = static_cast<int32_t>(static_cast<uint32_t>(state.NextHazardId) + 1U);
        hazard->Kind = std::string(HazardKinds::Fire);
        hazard->OwnerSeat = owner;
        hazard->Cell = cell;
        hazard->CreatedTurn = state.TurnNo;
        hazard->CyclesLeft = cycles;
        // Counting the current lap as ticked delays the first tick to a later lap. Laid in lap 4
        // with 2 cycles and ticked once a lap, a hazard ticks in laps 5 and 6 and expires in 6.
        hazard->LastTickLap = state.LapNo;
        hazard->TickDamage = def.TickDamage;
        hazard->BurnDamage = def.CellDamage;
        state.Hazards.push_back(hazard);
        EffectEvent& event = ctx.Emit(EffectKinds::HazardAdded, tick, projectileId, owner);
        event.Cell = cell;
        event.Detail = std::string(HazardKinds::Fire);
        event.Amount = cycles;
    }
    for (TankState& tank : state.Tanks) {
        if (tank.Alive && std::find(cells.begin(), cells.end(), tank.Support) != cells.end()) {
            ctx.DamageTank(tank.Seat, def.TankDamage, tick, projectileId, "fire");
        }
    }
    // The cap comes last, so a tank may have been hurt by a cell that is trimmed here, and the
    // returned count still includes that cell.
    EnforceCap(ctx, tick, projectileId);
    return static_cast<int32_t>(cells.size());
}

std::vector<CellKey> SpreadCells(const EffectContext& ctx, const CellKey& start, const EffectDef& def,
                                 int32_t windSector) {
    // The clamp to 0 comes before the cast, since a negative limit would turn into a huge size_t.
    const size_t limit = static_cast<size_t>(std::max(0, std::min(def.MaxCells, ctx.Rules.MaxHazardCells)));
    std::vector<CellKey> cells;
    if (limit == 0) {
        return cells;
    }
    std::vector<int32_t> depths;
    std::unordered_set<uint64_t> used;
    // The start counts towards the limit. Cells and depths grow together, so one index serves
    // both.
    cells.push_back(start);
    depths.push_back(0);
    used.insert(ColumnKey(start.Q, start.R));
    const MapBounds& bounds = ctx.State.Bounds();
    const TerrainGrid& terrain = ctx.Terrain();
    // The list grows while it is read: walk it by index and copy each cell out.
    for (size_t index = 0; index < cells.size() && cells.size() < limit; ++index) {
        const CellKey cell = cells[index];
        const int32_t depth = depths[index];
        if (depth >= def.Radius) {
            continue;
        }
        for (int32_t i = 0; i < HexCoord::DirectionCount && cells.size() < limit; ++i) {
            const HexCoord next = HexCoord(cell.Q, cell.R).Neighbor(HexWind::Ordered(windSector, i));
            if (used.contains(ColumnKey(next.Q, next.R)) || !BoundsMath::ContainsColumn(bounds, next.Q, next.R)) {
                continue;
            }
            // The search begins at the current cell's layer, so the spill runs level or downwards.
            // From layer 6 with MaxDrop 2, tops at 4 to 6 are accepted.
            const std::optional<int32_t> top =
                SurfaceQuery::FirstSolidAtOrBelow(terrain, next.Q, next.R, cell.Layer, bounds.MinLayer);
            if (!top.has_value() || int64_t{*top} < int64_t{cell.Layer} - def.MaxDrop) {
                continue;
            }
            const CellKey surface(next.Q, next.R, *top);
            // This also stops the spill at a wall: the search finds the wall's cell at the same
            // layer, and the one above it is solid too.
            if (terrain.IsSolid(surface.Up(1))) {
                continue;
            }
            // Marked on success alone, so a column that was too deep for one cell can still be
            // reached from a lower one.
            used.insert(ColumnKey(next.Q, next.R));
            cells.push_back(surface);
            depths.push_back(depth + 1);
        }
    }
    return cells;
}

void EnforceCap(EffectContext& ctx, int32_t tick, int32_t projectileId) {
    const size_t cap = static_cast<size_t>(std::max(0, ctx.Rules.MaxHazardCells));
    HazardList& hazards = ctx.State.Hazards;
    while (hazards.size() > cap) {
        const auto oldest = std::min_element(
            hazards.begin(), hazards.end(),
            [](const std::shared_ptr<HazardState>& a, const std::shared_ptr<HazardState>& b) { return a->Id < b->Id; });
        // Copied out of the list, because erasing the entry would change what a reference into it
        // names.
        const std::shared_ptr<HazardState> hazard = *oldest;
        Remove(ctx, hazard, tick, projectileId, "cap");
    }
}

void TickOwnedBy(EffectContext& ctx, int32_t seat, int32_t tick) {
    BattleState& state = ctx.State;
    // A copy of the references: ticks write to the live hazards, and a hazard removed meanwhile is skipped.
    const HazardList hazards = state.Hazards;
    for (const std::shared_ptr<HazardState>& hazard : hazards) {
        // The lap test keeps a hazard to one tick per lap, however often this is called.
        // CycleSeat, not the owner directly, decides at whose call it ages.
        if (!Contains(state.Hazards, hazard) || hazard->LastTickLap >= state.LapNo ||
            LapTracker::CycleSeat(state, hazard->OwnerSeat) != seat) {
            continue;
        }
        hazard->CyclesLeft -= 1;
        hazard->LastTickLap = state.LapNo;
        // Lasts to the end of the loop body, so it spans the burning and the removal below as
        // well.
        EffectContext::SourceSeatScope source(ctx, hazard->OwnerSeat);
        EffectEvent& event = ctx.Emit(EffectKinds::HazardTicked, tick, -1, hazard->OwnerSeat);
        event.Cell = hazard->Cell;
        event.Detail = hazard->Kind;
        event.Amount = hazard->CyclesLeft;
        if (IsBurnable(ctx, hazard->Cell)) {
            ctx.DamageCell(hazard->Cell, hazard->BurnDamage, tick, -1, "burnt");
        }
        // Burning the cell may already have taken the hazard off the list, so it is looked up
        // again before it expires.
        if (hazard->CyclesLeft <= 0 && Contains(state.Hazards, hazard)) {
            Remove(ctx, hazard, tick, -1, "expired");
        }
    }
}

void BurnStanding(EffectContext& ctx, int32_t seat, int32_t tick) {
    const TankState* tank = ctx.State.Tank(seat);
    if (tank == nullptr || !tank->Alive) {
        return;
    }
    // Hazards are stored at the solid cell they burn on, which is why the tank's support is looked
    // up.
    const std::shared_ptr<HazardState> hazard = ctx.State.HazardAt(tank->Support);
    if (hazard == nullptr) {
        return;
    }
    EffectContext::SourceSeatScope source(ctx, hazard->OwnerSeat);
    // The hazard's cycles and last lap stay as they are; ageing belongs to TickOwnedBy.
    ctx.DamageTank(seat, hazard->TickDamage, tick, -1, "fire");
}

bool IsBurnable(const EffectContext& ctx, const CellKey& cell) {
    const std::optional<TerrainCell> found = ctx.Terrain().TryGet(cell);
    if (!found.has_value()) {
        return false;
    }
    const std::vector<std::string>& burns = ctx.Rules.FireBurnsMaterials;
    // Materials must match exactly, and an empty list means nothing burns.
    return std::any_of(burns.begin(), burns.end(),
                       [&found](const std::string& material) { return found->MaterialId == material; });
}

void Remove(EffectContext& ctx, const std::shared_ptr<HazardState>& hazard, int32_t tick, int32_t projectileId,
            std::string_view reason) {
    HazardList& hazards = ctx.State.Hazards;
    const auto found = std::find(hazards.begin(), hazards.end(), hazard);
    // A hazard already gone is passed over silently, so one removal gives one event.
    if (found == hazards.end()) {
        return;
    }
    // The list may hold the last reference.
    const std::shared_ptr<HazardState> held = hazard;  // NOLINT(performance-unnecessary-copy-initialization)
    hazards.erase(found);
    EffectEvent& event = ctx.Emit(EffectKinds::HazardRemoved, tick, projectileId, held->OwnerSeat);
    event.Cell = held->Cell;
    event.Detail = std::string(reason);
}

void OnSupportLost(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId) {
    if (const std::shared_ptr<HazardState> hazard = ctx.State.HazardAt(cell)) {
        Remove(ctx, hazard, tick, projectileId, "lost");
    }
}

void OnCellFilled(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId) {
    // The hazard lies one layer below the filled cell: a solid added at layer 5 puts out a fire at
    // layer 4.
    if (const std::shared_ptr<HazardState> hazard = ctx.State.HazardAt(cell.Up(-1))) {
        Remove(ctx, hazard, tick, projectileId, "smothered");
    }
}

}  // namespace tarvik::HazardEffects
