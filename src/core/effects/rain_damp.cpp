/*
 * Weakens fire effects that go off in a wet place. Check decides this once per trigger and phase
 * and announces it with an event; Adjust returns a weakened copy of a single effect. Adjust does
 * not look at the weather itself, so the caller has to apply it only where Check returned true.
 */
#include "core/effects/rain_damp.h"

#include <algorithm>
#include <string>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/trigger_site.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/weather/rain_intensity.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"

namespace tarvik::RainDamp {
namespace {

constexpr int32_t DefaultDampPercent = 50;

int32_t DampPercent(const EffectContext& ctx) {
    const EnvState* env = ctx.Env();
    return env != nullptr && env->DisasterBalance.has_value() ? env->DisasterBalance->FireDampPercent
                                                              : DefaultDampPercent;
}

/// It rains at the air cell.
bool RainsAt(const EffectContext& ctx, const CellKey& cell) {
    return RainIntensity::AtCell(ctx.State, cell) > 0;
}

}  // namespace

bool Check(EffectContext& ctx, const WeaponDef& weapon, std::span<const EffectDef> effects, const TriggerSite& site,
           EffectPhase phase, int32_t tick, int32_t projectileId) {
    if (ctx.V3() == nullptr) {
        return false;
    }
    const bool interactions = ctx.Rules.DisasterInteractions;
    // Flooding counts as wet only when disaster interactions are on.
    const bool wet = RainsAt(ctx, site.Air) || (interactions && LocalWeatherSystem::FloodedAt(ctx.State, site.Air));
    if (!wet) {
        return false;
    }
    // One matching effect of the current phase is enough. Lightning calls count only while
    // interactions are off, and Adjust leaves them unchanged unless the weapon is of the fire
    // family.
    const bool damped = std::any_of(effects.begin(), effects.end(), [&](const EffectDef& def) {
        return def.Phase == phase && (IsFire(weapon, def) || (def.Kind == EffectKind::LightningCall && !interactions));
    });
    if (!damped) {
        return false;
    }
    EffectEvent& event =
        ctx.Emit(EffectKinds::RainDampened, tick, projectileId, site.OwnerSeat >= 0 ? site.OwnerSeat : ctx.ActorSeat);
    event.Cell = site.Air;
    event.Amount = DampPercent(ctx);
    event.Detail = weapon.WeaponId;
    return true;
}

EffectDef Adjust(const EffectContext& ctx, const WeaponDef& weapon, const EffectDef& def) {
    if (!IsFire(weapon, def)) {
        return def;
    }
    const int32_t percent = DampPercent(ctx);
    EffectDef damped = def.Copy();
    damped.TankDamage = Scale(def.TankDamage, percent);
    damped.TickDamage = Scale(def.TickDamage, percent);
    damped.CellDamage = Scale(def.CellDamage, percent);
    damped.Cycles = Scale(def.Cycles, percent);
    damped.MaxCells = Scale(def.MaxCells, percent);
    if (def.Heat > 0) {
        const int32_t drop = ctx.V3() != nullptr ? ctx.V3()->RainHeatDrop : 0;
        // Heat drops by a fixed amount instead of a percentage and stays at 1 or more, so a
        // heating effect still heats.
        damped.Heat = std::max(1, def.Heat - drop);
    }
    return damped;
}

bool IsFire(const WeaponDef& weapon, const EffectDef& def) {
    return weapon.Family == "fire" || def.Kind == EffectKind::Ignite || def.Kind == EffectKind::Hazard;
}

int32_t Scale(int32_t value, int32_t percent) {
    if (value <= 0) {
        return value;
    }
    // Rounds up, so a positive value stays at least 1 for any positive percentage: 25 at 50
    // percent gives 1349 / 100 = 13, and 1 stays 1.
    return static_cast<int32_t>((int64_t{value} * percent + 99) / 100);
}

int32_t Half(int32_t value) {
    if (value <= 0) {
        return value;
    }
    // Also rounds up: 5 becomes 3. The wider type keeps the added 1 from overflowing.
    return static_cast<int32_t>((int64_t{value} + 1) / 2);
}

}  // namespace tarvik::RainDamp
