#pragma once

#include <cstdint>

#include "core/effects/trigger_site.h"
#include "core/hex/cell_key.h"
#include "core/rules/effect_def.h"

namespace tarvik {

class EffectContext;
struct WeaponDef;

/// Applies a weapon's effects where a shell ends, bounces or reaches its target, and lets the world react after
/// the final ones. Keeps no state; every change goes through the context.
namespace EffectRunner {

/// Trigger with a site at the impact (face Any, direction 0, no owner).
void Trigger(EffectContext& ctx, const WeaponDef& weapon, const CellKey& impactCell, const CellKey& airCell,
             int32_t directSeat, int32_t tick, int32_t projectileId);
/// The whole reaction to a shell's end: the final effects, then the environment's after-effects over the cells
/// touched, the support of tanks and burial.
void Trigger(EffectContext& ctx, const WeaponDef& weapon, const TriggerSite& site, int32_t tick, int32_t projectileId);
/// The effects of one phase only, with no after-steps (bounces and tunnel targets call this).
void Run(EffectContext& ctx, const WeaponDef& weapon, const TriggerSite& site, EffectPhase phase, int32_t tick,
         int32_t projectileId);
/// One effect, dispatched by its kind.
void Apply(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId,
           bool buryWithDirt, bool landslideFlow, bool wetLandslide);
/// The support of a directly hit, alive tank when the effect centres there; otherwise the impact.
[[nodiscard]] CellKey CenterFor(const EffectContext& ctx, const EffectDef& def, const CellKey& impactCell,
                                int32_t directSeat);
/// Raises a shield on the giver's own or an allied tank: the one hit directly, else the nearest near the impact.
void ShieldAlly(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId);

}  // namespace EffectRunner
}  // namespace tarvik
