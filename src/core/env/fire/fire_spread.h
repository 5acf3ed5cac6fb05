#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/env/fire/fire_phase.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
struct Ruleset;

/// A cell that burning neighbours (and embers) heat enough to catch this phase.
struct SpreadCandidate {
    CellKey Cell;
    /// The summed heat reaching the cell.
    int32_t Heat = 0;
    /// The seat credited with the new fire; -1 for none.
    int32_t Owner = -1;
};

/// Where fire spreads to: heat from burning neighbours weighted by the wind.
namespace FireSpread {

/// The cells the sources would ignite, in CellKey order.
[[nodiscard]] std::vector<SpreadCandidate> Compute(const BattleState& s, const Ruleset& rules,
                                                   std::span<const FireSource> sources);
/// The same for the listed cells that burn; cells without fire are left out.
[[nodiscard]] std::vector<SpreadCandidate> Compute(const BattleState& s, const Ruleset& rules,
                                                   std::span<const CellKey> sources);

/// Hottest first; equal heat by the seeded per-lap order key, then CellKey.
void SortForCut(std::vector<SpreadCandidate>& list, uint64_t seed, int32_t lapNo);

/// Weight of one side of a burning cell without the later-generation rules; sector -1 is calm.
[[nodiscard]] int32_t SideWeight(int32_t dir, int32_t sector, int32_t strength);

}  // namespace FireSpread
}  // namespace tarvik
