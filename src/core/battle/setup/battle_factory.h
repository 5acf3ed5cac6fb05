#pragma once

#include <cstdint>
#include <memory>

namespace tarvik {

class BattleSetup;
class BattleState;
struct CompiledMap;
struct Ruleset;

/// Turns a compiled map, a ruleset and a set-up into the first battle state: tanks on their spawns with their
/// inventories, teams, the environment and the first wind. No turn start runs for the first seat.
namespace BattleFactory {

/// A two-seat free-for-all with seat 0 first.
[[nodiscard]] std::shared_ptr<BattleState> Create(const std::shared_ptr<const CompiledMap>& map, const Ruleset* rules,
                                                  uint64_t seed);
/// A two-seat free-for-all. ArgumentError for a map with fewer than two spawns or a first seat other than 0 or 1.
[[nodiscard]] std::shared_ptr<BattleState> Create(const std::shared_ptr<const CompiledMap>& map, const Ruleset* rules,
                                                  uint64_t seed, int32_t firstSeat);
/// Writes the spawn plan it used into setup.SpawnResult. ArgumentError for a null argument, a set-up that fails
/// validation, a schema-2 map under a ruleset without environment, or a seat without a spawn; the ruleset's own
/// limits throw as RulesetLimits::EnsureValid does.
[[nodiscard]] std::shared_ptr<BattleState> Create(const std::shared_ptr<const CompiledMap>& map, const Ruleset* rules,
                                                  BattleSetup* setup);

}  // namespace BattleFactory
}  // namespace tarvik
