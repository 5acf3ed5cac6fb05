#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class DeterministicRng;
class EffectContext;
struct ForecastItem;

/// Lightning: strike zones announced by the forecast, struck by the world phase, or struck directly by a shell or a
/// local lightning item. A strike hits the most attractive target of a zone, may set it alight, splashes the tanks
/// beside it and conducts through water and metal.
namespace LightningSystem {

/// The best target found so far while a zone is searched.
struct Target {
    /// Below every real score until something is considered.
    int64_t Score = INT64_MIN;
    std::optional<CellKey> Cell;
    /// The struck tank's seat; -1 for a cell or leaf.
    int32_t Seat = -1;
    bool Leaf = false;
};

/// Adds the next phase's strike zones to the pending forecast items (1 to 3 by alive tanks, one more in chaos).
void AnnounceZones(EffectContext& ctx, DeterministicRng& rng);

/// The standable top cells of every map column outside lightning-exclusion zones, in CellKey order.
[[nodiscard]] std::vector<CellKey> Candidates(const BattleState& s);

/// The candidates farther than 4 hexes from every picked cell, and with avoidLast also farther than 1 hex from
/// every alive tank that stood in a zone at the last strike.
[[nodiscard]] std::vector<CellKey> Filter(const BattleState& s, std::span<const CellKey> all,
                                          std::span<const CellKey> picked, bool avoidLast);

/// Strikes every pending zone; returns how many struck.
int32_t Strike(EffectContext& ctx, int32_t tick);

/// Strikes one zone (projectileId -1 for the world phase); false, changing nothing, when it holds no target.
bool StrikeZone(EffectContext& ctx, const ForecastItem& zone, int32_t tick, int32_t projectileId);

/// The attraction bonus of a cell's material; 4 for a tree's wood without a bonus of its own; 0 for air.
[[nodiscard]] int32_t Attract(const EffectContext& ctx, const CellKey& k);

/// Replaces best when the score is higher, or equal with a smaller cell.
void Consider(Target& best, int64_t score, const CellKey& cell, int32_t seat, bool leaf);

}  // namespace LightningSystem
}  // namespace tarvik
