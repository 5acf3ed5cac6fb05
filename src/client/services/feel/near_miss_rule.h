#pragma once

#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
struct ActionResolved;

/// The client's reading of the battle rules' near misses, shared by the pre-scan, the chronicle and the feel
/// director's near-miss reactions. Main thread: Find shares one scratch list between callers.
namespace NearMissRule {

/// One tank an explosion narrowly missed.
struct Hit {
    int Seat = 0;
    /// The explosion's cell.
    CellKey Impact;
    /// The explosion's tick.
    int Tick = 0;
};

/// Empties output and fills it with the action's near misses in the rules' order; returns how many there are.
int Find(const ActionResolved* ev, const BattleState* before, std::vector<Hit>& output);

/// The columns lie at most radius + 1 hexes apart and the layers at most radius + 2.
[[nodiscard]] bool IsClose(const CellKey& support, const CellKey& impact, int radius);

}  // namespace NearMissRule
}  // namespace tarvik
