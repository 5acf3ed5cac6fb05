#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
class MoveCommand;
class UseItemCommand;
struct Ruleset;
struct TankState;

/// The tank's consumable gadgets: checking a use-item command and the item a move carries, and carrying out a use.
namespace ItemResolver {

// Rejection codes of the item checks.
inline constexpr std::string_view UnknownItem = "UNKNOWN_ITEM";
inline constexpr std::string_view NoItem = "NO_ITEM";
inline constexpr std::string_view ItemNotUsable = "ITEM_NOT_USABLE";
inline constexpr std::string_view ItemLimit = "ITEM_LIMIT";
inline constexpr std::string_view InvalidTarget = "INVALID_TARGET";

/// The first reason to refuse the command, with its detail text (none unless the reason has one).
[[nodiscard]] std::optional<std::string_view> Precheck(const BattleState& s, const UseItemCommand& cmd,
                                                       const Ruleset& rules, std::optional<std::string>& detail);
/// The first reason to refuse the item a move command carries.
[[nodiscard]] std::optional<std::string_view> PrecheckMoveFlag(const BattleState& s, const MoveCommand& move,
                                                               const Ruleset& rules,
                                                               std::optional<std::string>& detail);
/// Carries out a command that passed Precheck in this resolution; a turn-taking item ends the turn.
void Apply(EffectContext& ctx, const UseItemCommand& cmd);
/// Takes one of the item and emits "ItemConsumed"; false, with no event, when the tank holds none. A count that
/// reaches 0 stays in the inventory.
bool Consume(EffectContext& ctx, TankState& t, std::string_view itemId, int32_t tick);
/// Why the user may not shield that other seat; none when it may.
[[nodiscard]] std::optional<std::string_view> ShieldTargetProblem(const BattleState& s, const Ruleset& rules,
                                                                  int32_t seat, int32_t targetSeat);
/// Why the tank may not blink to the target; none when it may.
[[nodiscard]] std::optional<std::string_view> BlinkProblem(const BattleState& s, const Ruleset& rules, int32_t seat,
                                                           const std::optional<CellKey>& target);
/// Every legal blink target, in CellKey order; empty for a missing or dead tank.
[[nodiscard]] std::vector<CellKey> BlinkTargets(const BattleState& s, const Ruleset& rules, int32_t seat);
/// Emits "TankTeleported" and puts the tank on the target.
void ApplyBlink(EffectContext& ctx, TankState& t, const CellKey& to);
/// Heals the user, then in team mode every alive ally in range.
void ApplyRepair(EffectContext& ctx, TankState& t);

}  // namespace ItemResolver
}  // namespace tarvik
