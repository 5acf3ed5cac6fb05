/*
 * Tracks tanks shut in by dirt through two records: BuriedSupport on the tank, and a "buried"
 * status where the V3 rules exist. CoverDirectHit places the soil and then calls Mark, which
 * writes the records; IsTrapped compares them with the present terrain and position, and Reconcile
 * clears the marks that no longer hold. DigOut works from the status instead, opening the column
 * above the tank cell by cell.
 */
#include "core/effects/dirt_burial.h"

#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/battle/statuses/status_view.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/maps/map_bounds.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"

namespace tarvik {
namespace {

constexpr std::string_view Buried = "buried";

/// Ends the seat's "buried" status and drops its status map when that empties. False when it had none.
bool ExpireBuriedStatus(EffectContext& ctx, int32_t seat, int32_t tick) {
    EnvState* env = ctx.Env();
    if (env == nullptr) {
        return false;
    }
    const auto entry = env->Status.find(seat);
    if (entry == env->Status.end() || !entry->second.contains(Buried)) {
        return false;
    }
    // Expire works on the seat's map, so the map entry may be erased only afterwards.
    StatusEffects::Expire(ctx, seat, entry->second, Buried, tick);
    if (entry->second.empty()) {
        env->Status.erase(entry);
    }
    return true;
}

}  // namespace

namespace DirtBurial {

// With the support at layer 4 and a tank height of 2, the body fills layers 5 and 6 and the cover
// is layer 7.
CellKey CoverCell(const TankState& tank, int32_t tankHeight) {
    return tank.Support.Up(tankHeight + 1);
}

bool IsTrapped(const BattleState& state, const Ruleset& rules, const TankState& tank) {
    // Comparing the stored support with the current one ends the burial of a tank that moved, even
    // if the cell above its new place is solid too.
    return rules.BuriedFireDamage > 0 && tank.Alive && tank.BuriedSupport.has_value() &&
           *tank.BuriedSupport == tank.Support && state.Terrain.IsSolid(CoverCell(tank, state.TankHeight()));
}

void Mark(EffectContext& ctx, int32_t seat, int32_t tick) {
    if (ctx.Rules.BuriedFireDamage <= 0) {
        return;
    }
    TankState* tank = ctx.State.Tank(seat);
    // A tank that is still trapped is skipped, so more dirt does not announce the same burial
    // twice.
    if (tank == nullptr || !tank->Alive || IsTrapped(ctx.State, ctx.Rules, *tank)) {
        return;
    }
    tank->BuriedSupport = tank->Support;
    if (ctx.V3() != nullptr) {
        StatusEffects::Apply(ctx, seat, Buried, 1, tick, false);
        return;
    }
    EffectEvent& event = ctx.Emit(EffectKinds::StatusApplied, tick, -1, seat);
    event.Detail = std::string(Buried);
    event.Cell = tank->Support;
    event.Amount = 1;
}

void CoverDirectHit(EffectContext& ctx, int32_t seat, int32_t tick, int32_t projectileId) {
    if (ctx.Rules.BuriedFireDamage <= 0) {
        return;
    }
    const TankState* tank = ctx.State.Tank(seat);
    if (tank == nullptr || !tank->Alive) {
        return;
    }
    const CellKey cover = CoverCell(*tank, ctx.TankHeight());
    if (!BoundsMath::Contains(ctx.State.Bounds(), cover) || ctx.State.TankOccupying(cover, -1) >= 0) {
        return;
    }
    // The soil has to go in first: IsTrapped needs a solid cover, and a refused cell must leave
    // the tank unmarked.
    if (ctx.AddCell(cover, "soil", tick, projectileId)) {
        Mark(ctx, seat, tick);
    }
}

void Reconcile(EffectContext& ctx, int32_t tick) {
    if (ctx.Rules.BuriedFireDamage <= 0) {
        return;
    }
    for (TankState& tank : ctx.State.Tanks) {
        if (!tank.BuriedSupport.has_value() || IsTrapped(ctx.State, ctx.Rules, tank)) {
            continue;
        }
        tank.BuriedSupport.reset();
        // The status is ended for dead tanks too. The plain event is left for living tanks that
        // had no status to end.
        if (ExpireBuriedStatus(ctx, tank.Seat, tick) || !tank.Alive) {
            continue;
        }
        EffectEvent& event = ctx.Emit(EffectKinds::StatusExpired, tick, -1, tank.Seat);
        event.Detail = std::string(Buried);
    }
}

}  // namespace DirtBurial

namespace BuriedRules {

int32_t DigOut(EffectContext& ctx, TankState& tank, int32_t tick) {
    if (!tank.Alive || ctx.V3() == nullptr || !StatusEffects::Has(ctx.State, tank.Seat, Buried)) {
        return 0;
    }
    int32_t removed = 0;
    for (int32_t i = 1; i <= ctx.V3()->DigOutCells; ++i) {
        const CellKey cell = tank.Support.Up(ctx.TankHeight() + i);
        const std::optional<TerrainCell> solid = ctx.Terrain().TryGet(cell);
        // Digging stops at a gap, at negative durability or at a cell belonging to an object. With
        // the cover at layer 7 and DigOutCells at 3, a gap at 8 gives 1 and leaves layer 9 alone.
        if (!solid.has_value() || solid->Durability < 0 || solid->ObjectId != 0 ||
            !ctx.RemoveCell(cell, tick, -1, "digout")) {
            break;
        }
        ++removed;
    }
    // This also runs when nothing was removed, so a cover that was already open can still end the
    // status.
    if (!StatusView::IsBuried(ctx.State, &tank) && StatusEffects::Has(ctx.State, tank.Seat, Buried)) {
        ExpireBuriedStatus(ctx, tank.Seat, tick);
    }
    return removed;
}

}  // namespace BuriedRules
}  // namespace tarvik
