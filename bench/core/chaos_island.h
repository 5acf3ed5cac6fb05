#pragma once

#include <memory>

namespace tarvik {

class BattleState;
struct Ruleset;

/// An eight-seat battle in chaos weather on an island of about 10,000 cells in a sea: a hex of radius 17 (919
/// columns) fourteen layers deep with a shore that slopes into the water, trees with their foliage, bushes, fires
/// with their timings, local weather, announced hazards, statuses and remembered positions.
[[nodiscard]] std::shared_ptr<BattleState> ChaosIsland(const Ruleset& rules);

}  // namespace tarvik
