#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
struct EffectDef;
struct TriggerSite;

/// A wave running downwind along the surface from the impact, hitting the tanks beside its path and pushing them.
/// Needs the environment.
namespace TidalWaveEffect {

void Apply(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId);
/// The shockwave's push test.
[[nodiscard]] bool Blocked(const EffectContext& ctx, int32_t seat, const CellKey& target);

}  // namespace TidalWaveEffect
}  // namespace tarvik
