#pragma once

#include <cstdint>
#include <span>

#include "core/rules/effect_def.h"

namespace tarvik {

class EffectContext;
struct TriggerSite;
struct WeaponDef;

/// Rain weakens fire weapons.
namespace RainDamp {

/// Whether a shot of this phase is damped by rain (or a local flood) at the air cell; announces it when it is.
bool Check(EffectContext& ctx, const WeaponDef& weapon, std::span<const EffectDef> effects, const TriggerSite& site,
           EffectPhase phase, int32_t tick, int32_t projectileId);
/// A fire effect's damped copy; any other effect unchanged.
[[nodiscard]] EffectDef Adjust(const EffectContext& ctx, const WeaponDef& weapon, const EffectDef& def);
/// A fire-family weapon, or an Ignite or Hazard effect.
[[nodiscard]] bool IsFire(const WeaponDef& weapon, const EffectDef& def);
/// The value scaled by percent, rounded up, in 64 bits; values <= 0 unchanged.
[[nodiscard]] int32_t Scale(int32_t value, int32_t percent);
/// Half, rounded up; values <= 0 unchanged.
[[nodiscard]] int32_t Half(int32_t value);

}  // namespace RainDamp
}  // namespace tarvik
