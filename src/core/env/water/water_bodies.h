#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
struct TankState;

/// Whether two places share one body of water, for arcs that run through water.
namespace WaterBodies {

/// The connectivity search gives up after seeing this many cells.
inline constexpr int32_t MaxSeen = 512;

/// The water at node is connected, within MaxSeen cells, to the water in or beside the tank's body (sea, standing
/// water, streams and local floods all count). False without an environment or with no water at all.
[[nodiscard]] bool SameWater(const BattleState& s, const CellKey& node, const TankState& t, int32_t tankHeight);
/// Adds c and its six neighbours on c's layer.
void AddAround(std::unordered_set<CellKey>& set, const CellKey& c);
/// Appends c and those of its six same-layer neighbours that are water.
void AddWaterAround(const BattleState& s, std::vector<CellKey>& list, const CellKey& c);

}  // namespace WaterBodies
}  // namespace tarvik
