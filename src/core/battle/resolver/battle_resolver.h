#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/battle/resolver/resolve_options.h"
#include "core/battle/resolver/resolve_result.h"

namespace tarvik {

class BattleState;
class EffectContext;
class FireCommand;
class GameCommand;
class MoveCommand;
struct ActionResolved;
struct Ruleset;

/// The single entry point through which a seat's command changes a battle. A command that breaks a rule comes back
/// rejected with a reason code and the state untouched; an accepted one is carried out on a clone, and the result
/// holds the new state, its resolved action and the traces of a shot. Never changes the state it is given.
namespace BattleResolver {

/// Resolve with ResolveOptions::Default().
[[nodiscard]] ResolveResult Resolve(const std::shared_ptr<BattleState>& state, const GameCommand* command,
                                    const Ruleset& rules);
/// Rejections are results; exceptions from the rules of other parts propagate, leaving the given state untouched.
[[nodiscard]] ResolveResult Resolve(const std::shared_ptr<BattleState>& state, const GameCommand* command,
                                    const Ruleset& rules, const ResolveOptions& options);
/// As above, carried out in `scratch` instead of a new clone: the state is copied into it (BattleState::CopyInto), so
/// that a caller trying many commands on one state reuses the memory of its containers. An accepted result holds
/// `scratch`; `scratch` must be neither `state` nor a state that anything else still reads.
[[nodiscard]] ResolveResult Resolve(const std::shared_ptr<BattleState>& state, const GameCommand* command,
                                    const Ruleset& rules, const ResolveOptions& options,
                                    const std::shared_ptr<BattleState>& scratch);

/// The command-specific checks: the reason code, or none, with detail set when the code has one.
[[nodiscard]] std::optional<std::string> Precheck(const BattleState& s, const GameCommand& command,
                                                  const Ruleset& rules, std::optional<std::string>& detail);

/// Drives the tank along the path, spends fuel and marks the move; does not end the turn.
void ApplyMove(EffectContext& ctx, const MoveCommand& move);
/// Fires the shot (or lets it blow up in the dirt over a trapped tank) and ends the turn.
std::vector<ProjectileTrace> ApplyFire(EffectContext& ctx, const FireCommand& fire);
/// Eliminates the seat; ends its turn when it is the current seat, else may close the lap.
void ApplySurrender(EffectContext& ctx, int32_t seat);

/// The resolved action of the working state after every effect.
[[nodiscard]] std::shared_ptr<ActionResolved> BuildEvent(EffectContext& ctx, const GameCommand& command, int32_t turnNo,
                                                         const ResolveOptions& options);

}  // namespace BattleResolver
}  // namespace tarvik
