#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

struct EffectDef;
struct Ruleset;

/// Checks of hazards, charges, items and prices, and of the turn-start worst case they add up to.
namespace RulesetStatusLimits {

void Check(const Ruleset& rules, std::vector<std::string>& problems);
void CheckHazard(const Ruleset& rules, std::string_view id, const EffectDef& effect,
                 std::vector<std::string>& problems);
/// Checks a planted charge and returns the cells its payload covers (0 for an unusable payload).
int64_t CheckCharge(std::string_view id, const EffectDef& effect, std::vector<std::string>& problems);

}  // namespace RulesetStatusLimits
}  // namespace tarvik
