/*
 * Runs a chain of hops outward from an impact. Apply holds the state of the chain: the node the
 * next hop starts from, the seats already struck and the hop count. Each round asks Nearest for a
 * target and HopTick for the time, emits the hop, deals its damage and moves the node to the
 * struck tank. The chain ends when no target is in reach or the hop limit is met.
 */
#include "core/effects/arc_effect.h"

#include <algorithm>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/trigger_site.h"
#include "core/env/water/water_bodies.h"
#include "core/rules/effect_def.h"
#include "core/rules/ruleset.h"

namespace tarvik::ArcEffect {
namespace {

/// The node and the tank lie in one body of water.
bool SameWater(const EffectContext& ctx, const CellKey& node, const TankState& tank) {
    return WaterBodies::SameWater(ctx.State, node, tank, ctx.TankHeight());
}

}  // namespace

int32_t Apply(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId) {
    const int32_t owner = site.OwnerSeat >= 0 ? site.OwnerSeat : ctx.ActorSeat;
    const std::vector<int32_t> steps =
        def.TankDamageSteps != nullptr ? *def.TankDamageSteps : std::vector<int32_t>{def.TankDamage};
    // The step list limits the hops as well: 5 targets with steps {30, 20} give 2 hops. An empty
    // list gives 0, and the return below then keeps steps.size() - 1 from underflowing.
    const int32_t maxHops = std::min<int64_t>(def.MaxTargets, static_cast<int64_t>(steps.size()));
    std::set<int32_t> hit;
    CellKey node = site.Impact;
    if (site.DirectSeat >= 0) {
        if (const TankState* direct = ctx.State.Tank(site.DirectSeat)) {
            // A directly hit tank is no hop target, dead or alive, but the chain starts from it
            // only while it lives; otherwise it starts at the impact.
            hit.insert(direct->Seat);
            if (direct->Alive) {
                node = direct->Support.Up(1);
            }
        }
    }
    if (maxHops <= 0) {
        return 0;
    }
    int32_t hops = 0;
    while (true) {
        TankState* target = Nearest(ctx, node, def.Radius, owner, hit);
        if (target == nullptr) {
            break;
        }
        const int32_t hopTick = HopTick(ctx, tick, hops);
        const int32_t damage = steps[std::min<size_t>(static_cast<size_t>(hops), steps.size() - 1)];
        EffectEvent& event = ctx.Emit(EffectKinds::Chained, hopTick, projectileId, target->Seat);
        event.Cell = node;
        event.ToCell = target->Support;
        event.Amount = damage;
        hit.insert(target->Seat);
        ctx.DamageTank(target->Seat, damage, hopTick, projectileId, "arc");
        // Read after the damage, so the next hop starts one layer above the support the tank has
        // by then.
        node = target->Support.Up(1);
        ++hops;
        if (hops >= maxHops) {
            return maxHops;
        }
    }
    return hops;
}

TankState* Nearest(EffectContext& ctx, const CellKey& node, int32_t range, int32_t ownerSeat,
                   const std::set<int32_t>& hit) {
    TankState* best = nullptr;
    int32_t bestDistance = 0;
    for (TankState& tank : ctx.State.Tanks) {
        // With a negative owner seat the ally test is skipped, so every living tank not yet hit is
        // a candidate.
        if (!tank.Alive || hit.contains(tank.Seat) || (ownerSeat >= 0 && ctx.State.AreAllies(ownerSeat, tank.Seat))) {
            continue;
        }
        const int32_t distance = tank.DistanceTo(node, ctx.TankHeight());
        // Widened to 64 bits so the water bonus cannot overflow a large range. With range 3, a
        // tank in the same water is reached at distance 5.
        int64_t reach = range;
        if (ctx.HasEnv() && SameWater(ctx, node, tank)) {
            reach += ArcWaterBonus;
        }
        // The strict comparison keeps the earlier tank in the list on equal distance.
        if (distance <= reach && (best == nullptr || distance < bestDistance)) {
            best = &tank;
            bestDistance = distance;
        }
    }
    return best;
}

int32_t HopTick(const EffectContext& ctx, int32_t tick, int32_t hop) {
    // Hop 0 already lands 3 ticks after the start: from tick 10 the hops fall on 13, 16 and 19.
    // With a limit of 15 the second and third both land on 15.
    const int64_t hopTick = int64_t{tick} + int64_t{TicksPerHop} * hop + TicksPerHop;
    const int32_t limit = ctx.Rules.MaxFlightTicks;
    // Capping here would put the hop before the tick that caused it.
    if (tick > limit) {
        return static_cast<int32_t>(hopTick);
    }
    return static_cast<int32_t>(std::min<int64_t>(hopTick, limit));
}

}  // namespace tarvik::ArcEffect
