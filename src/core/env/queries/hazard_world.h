#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
class EnvState;
struct MaterialDef;
struct Ruleset;

/// The questions lightning, quakes, mudslides and fire ask of the rest of the world, gathered in one place so that
/// each is answered the same way by every hazard: water, wetness, rain, zones, column tops, wind sectors, the
/// seeded cell order, local floods and stacked disasters.
namespace HazardWorld {

/// Column key to top solid layer.
using TopsMap = std::map<int64_t, int32_t>;

/// The highest solid layer of the column within the map's layers, or none.
[[nodiscard]] std::optional<int32_t> TopSolid(const BattleState& s, int32_t q, int32_t r);
/// No solid cell above k up to the map's top layer.
[[nodiscard]] bool IsExposed(const BattleState& s, const CellKey& k);
/// Some map zone of exactly this kind holds the cell.
[[nodiscard]] bool InZone(const BattleState& s, std::string_view kind, const CellKey& k);
/// The catalogue material of the terrain cell at k, or null.
[[nodiscard]] const MaterialDef* Material(const BattleState& s, const Ruleset& rules, const CellKey& k);
/// Water overlay, sea or stream.
[[nodiscard]] bool IsWater(const BattleState& s, const CellKey& k);
/// 0 to 3.
[[nodiscard]] int32_t Wet(const BattleState& s, const CellKey& k);
[[nodiscard]] bool IsMud(const BattleState& s, const Ruleset& rules, const CellKey& k);

/// The sky's rain level 0 to 3; 0 without an environment.
[[nodiscard]] int32_t RainGlobal(const EnvState* e);
/// Rain over a column, local clouds included.
[[nodiscard]] int32_t RainColumn(const BattleState& s, int32_t q, int32_t r);
/// The column's rain when the cell is open to the sky, else 0.
[[nodiscard]] int32_t RainAtCell(const BattleState& s, const CellKey& k);

/// The seeded per-lap order key of a cell.
[[nodiscard]] uint64_t OrderKey(uint64_t seed, int32_t lapNo, const CellKey& c);
/// The hex direction the wind points to; -1 in calm.
[[nodiscard]] int32_t WindSector(int32_t windX, int32_t windZ);
/// The i-th direction to try, starting with the sector's own.
[[nodiscard]] int32_t WindOrdered(int32_t sector, int32_t i);

/// The column tops of the whole map.
[[nodiscard]] TopsMap BuildTops(const BattleState& s);
/// Highest solid layer of the column at or below layer using the tops map; none when the column is off the map.
[[nodiscard]] std::optional<int32_t> TopAtOrBelow(const BattleState& s, const TopsMap& tops, int32_t q, int32_t r,
                                                  int32_t layer);
/// One cell per column top, highest first, equal layers in CellKey order.
[[nodiscard]] std::vector<CellKey> OrderedTops(const TopsMap& tops);

/// Local flood water stands at the cell.
[[nodiscard]] bool FloodedAt(const BattleState& s, const CellKey& k);
/// Stacked disasters of the kind at the cell, leaving out one local item.
[[nodiscard]] int32_t CountStacks(const EffectContext& ctx, std::string_view kind, const CellKey& cell,
                                  int32_t excludedLocalId);

}  // namespace HazardWorld
}  // namespace tarvik
