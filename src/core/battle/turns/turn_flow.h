#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvik {

class BattleState;
class EffectContext;
struct Ruleset;

/// Moves a battle from one turn to the next: ends a turn, checks for the end of the match, picks the next seat
/// (free-for-all and teams) and rolls the wind. Works on the state of an effect context, so every change is part of
/// the command's record.
namespace TurnFlow {

/// Ends the current seat's turn and starts the next one: statuses, lap, world phase, turn number, turn limit, next
/// seat, its turn start and the wind.
void EndTurn(EffectContext& ctx, int32_t tick);
/// True when the match is over: already ended, or ended now because at most one team is alive.
bool CheckElimination(EffectContext& ctx, int32_t tick);
/// Ends the match with its outcome and a "MatchEnded" event.
void Finish(EffectContext& ctx, bool byTurnLimit, int32_t tick);
/// Ends the match with a forced winner and reason.
void Finish(EffectContext& ctx, int32_t winnerSeat, std::string_view reason, int32_t tick);
/// The last turn number that may be played; rounded up so every team (or seat, from three) plays equally often.
[[nodiscard]] int32_t TurnLimit(const BattleState& s, const Ruleset& rules);
/// Rolls WindX then WindZ from the battle stream and stores the stream's counter.
void RollWind(BattleState& s, const Ruleset& rules);

/// Teams with TeamOf and no cursor yet: gives the state a new cursor.
void EnsureTeamCursor(BattleState& s);
/// One entry per team, -1 but for the current seat's team, which holds the current seat.
[[nodiscard]] std::vector<int32_t> NewTeamCursor(const BattleState& s);
/// The seat that plays after `from`, with the state's own team cursor.
[[nodiscard]] int32_t NextTurnSeat(const BattleState& s, int32_t from);
/// The seat that plays after `from`; in teams the next team in order that has an alive member, the team of `from`
/// last. `from` when nobody can play.
[[nodiscard]] int32_t NextTurnSeat(const BattleState& s, int32_t from,
                                   const std::optional<std::vector<int32_t>>& teamCursor);
/// The first alive seat after `from` in seat order, wrapping and ending with `from`; `from` when none is alive.
[[nodiscard]] int32_t NextAliveSeat(const BattleState& s, int32_t from);
/// The first alive member of the team after seat `last` (from the start for last < 0), wrapping; -1 for none.
[[nodiscard]] int32_t NextAliveMember(const BattleState& s, int32_t team, int32_t last);
/// Makes the seat current and, in teams, the last player of its team.
void AdvanceTo(BattleState& s, int32_t seat);

/// Turn-start shield expiry: a shield lasts until the start of the next turn of the seat that raised it, or until
/// that seat is gone. Emits "ShieldExpired" for shields with points left.
void ExpireShields(EffectContext& ctx, int32_t tick);
/// The same expiry on a bare state, without events.
void ExpireShields(BattleState& s);

}  // namespace TurnFlow
}  // namespace tarvik
