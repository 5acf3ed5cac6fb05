#pragma once

#include <cstdint>

namespace tarvik {

class BattleState;
struct PendingCharge;
struct Ruleset;

/// What a resolution did to each side, and what the charges and hazards it left behind are worth. Relations weigh a
/// value by -1.5 for me, -2 for an ally and +1 for an enemy.
namespace AiFuture {

/// Hit points lost and tanks killed, over the tanks alive in before: good against enemies, bad for me and allies.
[[nodiscard]] double HarmScore(const BattleState& before, const BattleState& after, int32_t mySeat);
/// The value of my charges and hazards that the shot placed.
[[nodiscard]] double DeferredScore(const BattleState& before, const BattleState& after, const Ruleset& rules,
                                   int32_t mySeat);
/// The harm of detonating the charge now, on a private clone of after; 0 when after has no charge of that id.
[[nodiscard]] double PreviewCharge(const BattleState& after, const Ruleset& rules, const PendingCharge& charge,
                                   int32_t mySeat);

}  // namespace AiFuture
}  // namespace tarvik
