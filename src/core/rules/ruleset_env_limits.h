#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

struct EnvironmentRules;
struct Ruleset;

/// Checks of the environment tables of a ruleset that has an environment.
namespace RulesetEnvLimits {

void Check(const Ruleset& rules, std::vector<std::string>& problems);
/// A tier table needs exactly three entries, none negative.
void CheckTable(std::string_view name, const std::vector<int>& table, std::vector<std::string>& problems);
/// The largest entry of MaxBurningCells; 0 for an empty table.
[[nodiscard]] int MaxBurning(const EnvironmentRules& environment);

}  // namespace RulesetEnvLimits
}  // namespace tarvik
