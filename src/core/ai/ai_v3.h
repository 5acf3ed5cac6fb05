#pragma once

#include <cstdint>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
struct ForecastItem;
struct Ruleset;

/// The extra risks of the third-generation weather (loose ground, edges, mudslides, gullies, strong currents) and
/// the value of the statuses and tornadoes a shot caused. Without those rules every answer is 0.
namespace AiV3 {

/// A quake's extra risk of the support: 9 for loose ground at an edge, 6 an edge, 3 loose ground, else 0.
[[nodiscard]] int32_t QuakeExtra(const BattleState& s, const Ruleset& rules, const CellKey& support);
/// Mudslide and gully warnings centred on the support; 0 for anything else.
[[nodiscard]] int32_t PendingRisk(const BattleState& s, const Ruleset& rules, const ForecastItem& item,
                                  const CellKey& support);
/// -3 in a strong current right above the support, else 0.
[[nodiscard]] int32_t StreamRisk(const BattleState& s, const Ruleset& rules, const CellKey& support);
/// Statuses gained, risk changes of moved tanks and my new tornadoes.
[[nodiscard]] double Score(const BattleState& before, const BattleState& after, const Ruleset& rules, int32_t mySeat);
/// The weighed growth of the seat's blind, jam, flash, smoke and shaken turns.
[[nodiscard]] double StatusGain(const BattleState& before, const BattleState& after, int32_t seat);
/// (turns after - turns before) x value when the seat's turns of the status grew, else 0.
[[nodiscard]] double Weight(std::string_view status, double value, const BattleState& before, const BattleState& after,
                            int32_t seat);

}  // namespace AiV3
}  // namespace tarvik
