/*
 * Brings the environment back to rest after an action, and carries out the ignite, extinguish and
 * add-water effects. Run passes the cells touched since an index through tree checks, granular
 * settling and water levelling, in that order, all writing to the same context. Apply picks one
 * effect by the definition's kind; other kinds do nothing here.
 */
#include "core/effects/env_after_effects.h"

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_shapes.h"
#include "core/effects/granular_settle.h"
#include "core/effects/object_integrity.h"
#include "core/effects/trigger_site.h"
#include "core/env/fire/fire_system.h"
#include "core/env/water/water_pour.h"
#include "core/env/water/water_resettle.h"
#include "core/rules/ruleset.h"

namespace tarvik::EnvAfterEffects {

void Run(EffectContext& ctx, int32_t touchIndex, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    const std::vector<CellKey> scope = ctx.TouchedSince(touchIndex);
    // Displaced water is reason enough to go on, even when the touched list is empty.
    if (scope.empty() && ctx.DisplacedWater.empty()) {
        return;
    }
    const EnvironmentRules& rules = *ctx.EnvRules();
    ObjectIntegrity::Check(ctx, tick, rules.MaxTreeFellsPerTrigger);
    // Settling compares this budget with the context's SettleMovesUsed, which is not reset here,
    // so several calls on one context share it.
    const int32_t budget = ctx.InWorldPhase() ? rules.MaxWorldSettleMoves : rules.MaxSettleMovesPerAction;
    // Settling can change what an object rests on, so integrity is checked a second time if
    // anything moved.
    if (GranularSettle::Run(ctx, &scope, budget, tick) > 0) {
        ObjectIntegrity::Check(ctx, tick, rules.MaxTreeFellsPerTrigger);
    }
    // Taken again, so the cells that settling moved are levelled too.
    WaterResettle::Run(ctx, ctx.TouchedSince(touchIndex), tick, rules.MaxResettleChangesPerAction);
}

void Apply(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId) {
    if (!ctx.HasEnv()) {
        return;
    }
    switch (def.Kind) {
        case EffectKind::Ignite:
            IgniteArea(ctx, site.Air, def, tick, projectileId);
            break;
        case EffectKind::Extinguish:
            FireSystem::Extinguish(ctx, site.Air, def.Radius, "water", tick, projectileId);
            break;
        case EffectKind::AddWater:
            WaterPour::Pour(ctx, site.Air, def.MaxCells, tick, projectileId);
            break;
        default:
            break;
    }
}

void IgniteArea(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t tick, int32_t projectileId) {
    for (const CellKey& cell : EffectShapes::CellsWithin(center, def.Radius)) {
        FireSystem::Ignite(ctx, cell, def.Heat, ctx.ActorSeat, def.Cycles, tick, projectileId);
    }
}

}  // namespace tarvik::EnvAfterEffects
