#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/contracts/match_result.h"

namespace tarvik {

class BattleState;

/// How a finished match ranks its seats: placements, points, the winner and the reason. Free-for-all ranks seats;
/// team play ranks teams, whose seats share their team's placement and points.
namespace MatchOutcome {

inline constexpr std::string_view Elimination = "elimination";
inline constexpr std::string_view SimultaneousElimination = "simultaneous_elimination";
inline constexpr std::string_view TurnLimitHp = "turn_limit_hp";
inline constexpr std::string_view TurnLimitDraw = "turn_limit_draw";

/// One ranked unit: a seat, or a team.
struct Unit {
    /// The seat, or the team index.
    int32_t Id = 0;
    /// Some member is alive.
    bool Alive = false;
    /// Hit points of the alive members.
    int32_t Hp = 0;
    /// Members, dead ones included.
    int32_t Size = 0;
    /// The latest elimination version among the members.
    int64_t EliminatedAt = 0;
    int32_t Placement = 0;
    double Points = 0;
};

[[nodiscard]] MatchResult Build(const BattleState& s, bool byTurnLimit);
/// forcedWinnerSeat -1 for none; a forced winner ranks first alone, dead or not.
[[nodiscard]] MatchResult Build(const BattleState& s, bool byTurnLimit, int32_t forcedWinnerSeat);
[[nodiscard]] std::vector<Unit> BuildUnits(const BattleState& s, bool teams);
/// Negative when a ranks before b, positive after, 0 for a tie. byHp compares the average hit points per member.
[[nodiscard]] int Compare(const Unit& a, const Unit& b, bool byHp);
/// The tied units' share of the places from placement on, out of n units, to 4 decimals.
[[nodiscard]] double FreeForAllPoints(int32_t placement, int32_t tied, int32_t n);
/// 1 for a sole first, 0.5 for each of several firsts, else 0.
[[nodiscard]] double TeamPoints(int32_t placement, int32_t tied);

}  // namespace MatchOutcome
}  // namespace tarvik
