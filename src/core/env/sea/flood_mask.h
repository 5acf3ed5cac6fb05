#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <unordered_set>

#include "core/hex/cell_key.h"

namespace tarvik {

class TerrainGrid;
struct MapBounds;
struct MapEnvironment;

/// The sea mask: the free cells that sea water at a level reaches from the open sides and the floor of the map.
namespace FloodMask {

/// The sea level of a map without a sea.
inline constexpr int32_t NoSea = std::numeric_limits<int32_t>::min();

/// Empty for NoSea or a level below the map's floor; levels above the top are taken as the top. Columns in a
/// "noFlood" zone of env stay dry and the sea does not pass through them; a null env excludes nothing. Pure.
[[nodiscard]] std::unordered_set<CellKey> Compute(const TerrainGrid& terrain, const MapBounds& bounds, int32_t seaLevel,
                                                  const MapEnvironment* env);
/// The column lies in a "noFlood" zone of env; false for a null env.
[[nodiscard]] bool Excluded(const MapEnvironment* env, int32_t q, int32_t r);
/// Adds k to the mask and the queue when it is not solid and not yet in the mask.
void Seed(const TerrainGrid& terrain, std::unordered_set<CellKey>& mask, std::deque<CellKey>& queue, const CellKey& k);

}  // namespace FloodMask
}  // namespace tarvik
