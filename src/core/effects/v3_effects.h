#pragma once

#include <cstdint>

namespace tarvik {

class EffectContext;
struct EffectDef;
struct TriggerSite;

/// The effect kinds that need the third-generation weather rules: quakes, called lightning, local weather,
/// statuses, the tank-moving shells and dirt rain. Without those rules none of them does anything.
namespace V3Effects {

/// Applies one effect by kind; other kinds do nothing.
void Apply(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId);
/// The effect's status for every alive tank within the radius of the air cell, and for the directly hit tank.
void StatusArea(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick);

}  // namespace V3Effects
}  // namespace tarvik
