#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class MoveCommand;
struct Ruleset;

/// The danger of standing on a cell, the escape from it, and the change of fire and water exposure a shot caused.
/// Risks are 0 or negative: the lower, the more dangerous.
namespace AiHazards {

using CellSet = std::unordered_set<CellKey>;

/// Risk without a next-fire set.
[[nodiscard]] int32_t Risk(const BattleState& s, const Ruleset& rules, int32_t seat, const CellKey& support);
/// The pending forecast, fire (burning now, or about to catch when nextFire is given), water, mud and streams at the
/// seat's tank if it stood on support. Changes nothing.
[[nodiscard]] int32_t Risk(const BattleState& s, const Ruleset& rules, int32_t seat, const CellKey& support,
                           const CellSet* nextFire);
/// Water over the support, or a conductive support material.
[[nodiscard]] bool Conductive(const BattleState& s, const Ruleset& rules, const CellKey& support);
/// A cell of the set in the tank's body or its column's six neighbours on those layers, support layer included.
[[nodiscard]] bool NearAny(const BattleState& s, const CellKey& support, const CellSet& cells);
/// A move of the current seat to a safer reachable cell when its risk is below -9; none otherwise.
[[nodiscard]] std::unique_ptr<MoveCommand> Escape(const BattleState& s, const Ruleset& rules);
/// The weighed change of burn damage and water depth of every alive tank between the two states.
[[nodiscard]] double DeferredScore(const BattleState& before, const BattleState& after, const Ruleset& rules,
                                   int32_t mySeat);

}  // namespace AiHazards
}  // namespace tarvik
