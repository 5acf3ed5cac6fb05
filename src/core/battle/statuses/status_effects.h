#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/env/state/env_state.h"

namespace tarvik {

class BattleState;
class EffectContext;
struct Ruleset;

/// Applies, counts down and expires the statuses of tanks, and derives their aim-error scale. Statuses exist only
/// under third-generation weather rules in a battle with an environment, and live in the environment state.
namespace StatusEffects {

/// Turns left of the kind on the seat; 0 when there is no such entry.
[[nodiscard]] int32_t Turns(const BattleState& s, int32_t seat, std::string_view kind);
[[nodiscard]] bool Has(const BattleState& s, int32_t seat, std::string_view kind);
/// Gives an alive tank the status for min(turns, MaxStatusTurns) turns, never shortening a running one but always
/// re-dating it (to the turn before when atTurnStart), and emits "StatusApplied".
void Apply(EffectContext& ctx, int32_t seat, std::string_view kind, int32_t turns, int32_t tick, bool atTurnStart);
/// After environment damage: lightning or shock that took hit points leaves the tank electrified.
void OnEnvironmentDamage(EffectContext& ctx, int32_t seat, int32_t previousHp, std::optional<std::string_view> detail,
                         int32_t tick);
/// The countdown of the seat whose turn ends, with the shock damage of being electrified; drops dead seats first.
void EndOfTurn(EffectContext& ctx, int32_t seat, int32_t tick);
/// Re-dates the statuses inflicted during the seat's turn start so that they count down at this turn's end.
void MarkStarted(EffectContext& ctx, int32_t seat);
/// Removes the kind from the seat's map (and the remembered positions with "blind"); emits "StatusExpired".
void Expire(EffectContext& ctx, int32_t seat, EnvState::StatusMap& map, std::string_view kind, int32_t tick);
/// Remembers where every other alive tank stands now, for a seat going blind.
void RememberPositions(EffectContext& ctx, int32_t seat);
/// The product of the aim-error scales of the seat's statuses; 1 for none.
[[nodiscard]] double AimErrorScale(const BattleState& s, const Ruleset& rules, int32_t seat);

}  // namespace StatusEffects
}  // namespace tarvik
