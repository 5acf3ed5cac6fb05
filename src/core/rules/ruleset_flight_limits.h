#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

struct EffectDef;
struct Ruleset;
struct WeaponDef;

/// Checks of each flight kind against the ruleset's step, bounce and homing caps.
namespace RulesetFlightLimits {

inline constexpr int MaxSeekTurnDeg10 = 300;

void Check(const Ruleset& rules, const WeaponDef& weapon, std::vector<std::string>& problems);
void CheckSeek(const Ruleset& rules, const WeaponDef& weapon, std::string_view id, std::vector<std::string>& problems);

/// The weapon's first effect of kind Beam, or null: the effect a beam flight applies.
[[nodiscard]] const EffectDef* BeamOf(const WeaponDef& weapon);

}  // namespace RulesetFlightLimits
}  // namespace tarvik
