#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
struct EffectDef;
struct TriggerSite;

/// The environment's follow-up to an action, and the fire and water effect kinds.
namespace EnvAfterEffects {

/// Over the cells touched since touchIndex: tree integrity, granular settling, water resettling. Nothing when
/// nothing was touched and no water was displaced.
void Run(EffectContext& ctx, int32_t touchIndex, int32_t tick);
/// Ignite, Extinguish or AddWater at the site's air cell; nothing without an environment.
void Apply(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId);
/// Asks every cell of the diamond around the centre, in CellKey order, to catch fire.
void IgniteArea(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t tick, int32_t projectileId);

}  // namespace EnvAfterEffects
}  // namespace tarvik
