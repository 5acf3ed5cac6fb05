#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/battle/setup/spawn_mode.h"
#include "core/battle/setup/spawn_plan.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class BattleSetup;
class DeterministicRng;
struct CompiledMap;
struct Ruleset;

/// The distance rules of spawn planning, in whole hexes.
namespace SpawnGeometry {

inline constexpr int32_t Attempts = 12;
inline constexpr int32_t MaxAttempts = 48;
/// Layers above or below the first pick that a layout may use.
inline constexpr int32_t HeightHalfBand = 2;
/// Teammates stand at least this far apart.
inline constexpr int32_t MateMinDistance = 2;

/// 1 below radius 18, else 2.
[[nodiscard]] int32_t EdgeMargin(int32_t radius);
/// max(3, 4 * radius / (units + 4)).
[[nodiscard]] int32_t MinDistance(int32_t radius, int32_t units);
/// max(2, radius / 5).
[[nodiscard]] int32_t ClusterRadius(int32_t radius);
/// Hex distance of the two columns; layers are ignored.
[[nodiscard]] int32_t Distance(const CellKey& a, const CellKey& b);
/// The least distance between present seats of different teams (all pairs without a team list); the largest 32-bit
/// integer when no pair counts.
[[nodiscard]] int32_t MinRivalDistance(const std::vector<std::optional<CellKey>>& seats,
                                       const std::optional<std::vector<int32_t>>& teamOf);

}  // namespace SpawnGeometry

/// The columns where a tank may safely start: stable, dry, flat ground above the highest flood.
namespace SpawnCandidates {

/// Supports of every passing column, q then r ascending, at most one per column.
[[nodiscard]] std::vector<CellKey> Collect(const CompiledMap& map, const Ruleset& rules);
/// The support's column passes and yields exactly that cell.
[[nodiscard]] bool IsCandidate(const CompiledMap& map, const Ruleset& rules, const CellKey& support);
/// The highest layer a flood can reach; the smallest 32-bit integer for a map without a stated sea.
[[nodiscard]] int32_t FloodTop(const CompiledMap& map, const Ruleset& rules);
/// The column's top solid cell when a tank may start on it.
bool TryColumn(const CompiledMap& map, const Ruleset& rules, int32_t q, int32_t r, int32_t margin, int32_t floodTop,
               CellKey& support);
/// Every other column within the margin lies inside the map with its top within one layer of the support's.
[[nodiscard]] bool GroundAround(const CompiledMap& map, const CellKey& support, int32_t margin);
/// Not granular, slippery, brittle or melting, and neither eroding nor attracting; false for an unknown id.
[[nodiscard]] bool StableMaterial(const Ruleset& rules, std::string_view materialId);

}  // namespace SpawnCandidates

/// Places the tanks before a battle: the map's spawns, or random spawns spread by a seeded search that keeps rivals
/// apart and teammates together, falling back to the map's spawns with the reason in words.
namespace SpawnPlanner {

/// The ASCII word SPAWNPLN.
inline constexpr uint64_t StreamSalt = 0x535041574E504C4Eull;

[[nodiscard]] SpawnPlan Plan(const CompiledMap& map, const Ruleset& rules, const BattleSetup& setup);
/// The map's spawns for seats 0 to players - 1; a seat without one stays empty.
[[nodiscard]] SpawnPlan FromMap(const CompiledMap& map, int32_t players, SpawnMode requested,
                                std::optional<std::string> reason);
/// FromMap with the reason "random spawns fell back to the map spawns: " + reason.
[[nodiscard]] SpawnPlan Fallback(const CompiledMap& map, int32_t players, std::string_view reason);
[[nodiscard]] SpawnPlan PlanRandom(const CompiledMap& map, const BattleSetup& setup, const std::vector<CellKey>& cands,
                                   bool scatterTeams);
/// Picks count candidate indices, each at random among those nearly as far as possible from the picks so far;
/// none when the first pick's height band has too few cells or the cells run out.
[[nodiscard]] std::optional<std::vector<int32_t>> Spread(const std::vector<CellKey>& cands, int32_t count, int32_t need,
                                                         DeterministicRng& rng, std::vector<int32_t>& pool);
/// Lowers each pool entry's distance-to-nearest-pick by the distance to the newest pick.
void Narrow(const std::vector<CellKey>& cands, const std::vector<int32_t>& pool, std::vector<int32_t>& dmin,
            int32_t lastPick);
/// Team anchors spread apart, teammates clustered around their anchor; index = seat.
[[nodiscard]] std::optional<std::vector<int32_t>> Teams(const std::vector<CellKey>& cands,
                                                        const std::vector<int32_t>& teamOf, int32_t teamCount,
                                                        int32_t radius, DeterministicRng& rng);
/// A pool entry near team t's anchor for its next member; -1 for none.
[[nodiscard]] int32_t Mate(const std::vector<CellKey>& cands, const std::vector<int32_t>& pool,
                           const std::vector<int32_t>& anchors, int32_t t, const std::vector<int32_t>& chosen,
                           int32_t cluster, DeterministicRng& rng);
[[nodiscard]] bool MateOk(const std::vector<CellKey>& cands, int32_t i, const std::vector<int32_t>& anchors, int32_t t,
                          const std::vector<int32_t>& chosen, int32_t reach);
/// The least distance between picks of different teams; the largest 32-bit integer when no pair counts.
[[nodiscard]] int32_t Score(const std::vector<CellKey>& cands, const std::vector<int32_t>& picks,
                            const std::optional<std::vector<int32_t>>& teamOf);
/// The nearest support of another team, first in seat order on ties; the seat's own support when there is none.
[[nodiscard]] CellKey NearestRival(const std::vector<CellKey>& seats, int32_t seat,
                                   const std::optional<std::vector<int32_t>>& teamOf);

}  // namespace SpawnPlanner
}  // namespace tarvik
