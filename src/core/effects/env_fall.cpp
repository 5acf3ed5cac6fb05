/*
 * Softens a fall in two separate steps: Reduce shortens it by what the column holds, and Cushion
 * scales the damage by what lies at the landing. Reduce changes the world, since it crushes
 * foliage; Cushion just reads.
 */
#include "core/effects/env_fall.h"

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/queries/env_query.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_def.h"

namespace tarvik::EnvFall {
namespace {

int32_t Percent(int32_t value, int32_t percent) {
    // The product is formed in 64 bits; the division drops the fraction, so 15 at 50 percent gives
    // 7.
    return static_cast<int32_t>(int64_t{value} * percent / 100);
}

}  // namespace

int32_t Reduce(EffectContext& ctx, const CellKey& from, const CellKey& landing, int32_t layers, int32_t tick) {
    int32_t crossed = 0;
    // Falling from layer 9 to a landing at 5 looks at layers 6 to 9.
    for (int64_t layer = int64_t{landing.Layer} + 1; layer <= from.Layer; ++layer) {
        const CellKey cell(landing.Q, landing.R, static_cast<int32_t>(layer));
        const bool leafy = ctx.Env()->Overlay.IsLeafy(cell);
        // A cell that is both leafy and water counts once.
        if (leafy || EnvQuery::IsWater(ctx.State, cell)) {
            ++crossed;
        }
        if (leafy) {
            // The count rises even when the budget keeps the foliage.
            ctx.RemoveOverlay(cell, tick, -1, "crushed");
        }
    }
    return std::max(0, layers - crossed);
}

int32_t Cushion(const EffectContext& ctx, const CellKey& landing, int32_t damage) {
    if (damage <= 0) {
        return damage;
    }
    // Mud is tested first and returns, so its percentage is not combined with a material's
    // cushion.
    if (EnvQuery::IsMud(ctx.State, ctx.Rules, landing)) {
        return Percent(damage, ctx.EnvRules()->MudCushionPct);
    }
    if (EnvQuery::LegacyMaterials(ctx.State)) {
        return damage;
    }
    const MaterialDef* material = EnvQuery::Material(ctx.State, ctx.Rules, landing);
    if (material != nullptr && material->CushionPct != 100) {
        return Percent(damage, material->CushionPct);
    }
    return damage;
}

}  // namespace tarvik::EnvFall
