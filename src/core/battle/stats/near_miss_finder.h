#pragma once

#include <cstdint>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
struct ActionResolved;

/// The tanks that an explosion of an action narrowly missed. Pure: changes neither input.
namespace NearMissFinder {

/// One near miss: the tank's seat, the explosion's cell and its tick.
struct Hit {
    int32_t Seat = 0;
    CellKey Impact;
    int32_t Tick = 0;
};

/// Empties output and fills it with the near misses of the action: each alive tank of seat 0 to 63 that the
/// action did not damage, shield or eliminate, once, for the first explosion outside the world phase that came
/// close; explosion order, then tank order. Returns their number.
int32_t Find(const ActionResolved* ev, const BattleState* before, std::vector<Hit>& output);
/// The layers differ by at most radius + 2 and the columns lie at most radius + 1 hexes apart.
[[nodiscard]] bool IsClose(const CellKey& support, const CellKey& impact, int32_t radius);

}  // namespace NearMissFinder
}  // namespace tarvik
