#pragma once

#include <cstdint>
#include <vector>

namespace tarvik {

class BattleState;
struct AiProfile;
struct TankState;
struct WeaponDef;

/// Whom an AI shoots at, how many shots it tries, and what a shot costs it.
namespace AiTargeting {

/// Alive tanks that are not allies of me: the bounty seat first, then by TargetCost, then by seat. The pointers
/// point into s.Tanks.
[[nodiscard]] std::vector<const TankState*> RankTargets(const BattleState& s, const TankState& me, int32_t bountySeat);
/// target.Hp / 20 plus the hex distance between the two support columns: weak and near is cheap.
[[nodiscard]] double TargetCost(const TankState& target, const TankState& me);
/// CandidateCount (at least 1), capped by MaxCandidatesLargeMap on a large map.
[[nodiscard]] int32_t CandidateBudget(const BattleState& s, const AiProfile& profile);
/// The shop price of one round at 2 points per 100 credits; 0 for none, an unlimited weapon or a free one.
[[nodiscard]] double ShotCost(const WeaponDef* weapon);
/// Any effect that harms tanks or terrain, or moves, buries, curses or floods them.
[[nodiscard]] bool IsOffensive(const WeaponDef& weapon);

}  // namespace AiTargeting
}  // namespace tarvik
