#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class SeaMaskCells;
struct MaterialDef;
struct Ruleset;

/// The questions every environment rule, the effects, the projectiles and the AI ask of a battle state about one
/// cell: water, wetness, mud, open sky, zones, the water over a tank, materials, and the sea mask with its cache.
/// Without an environment the environment questions answer false or 0; the terrain questions still answer.
namespace EnvQuery {

/// The sea mask of one terrain grid at one sea level, kept in EnvState::MaskCache. The grid is told apart by its
/// serial, never by its address.
struct MaskEntry {
    uint64_t GridSerial = 0;
    int32_t Revision = 0;
    int32_t Level = 0;
    std::shared_ptr<const SeaMaskCells> Mask;
};

/// The one shared mask of no sea.
[[nodiscard]] const SeaMaskCells& Empty();

/// The highest solid layer of the column between the bounds' MaxLayer and MinLayer; none for an empty column.
[[nodiscard]] std::optional<int32_t> TopSolid(const BattleState& s, int32_t q, int32_t r);
/// The sea cells at the current sea level. Cached in the environment per (grid serial, revision, level); a change
/// of durability only, or a clone with the same solid cells, keeps the mask. Writes the cache although the state
/// is const: one state must not be asked from two threads at once. Read-only; valid until the next change.
[[nodiscard]] const SeaMaskCells& SeaMask(const BattleState& s);
/// The sea exists and its mask holds k. A cell the sea can never reach (above the sea level or the bounds' MaxLayer,
/// below MinLayer, or outside the map's radius) answers false without bringing the mask up to date, so that a blast
/// high above the water does not reflood the map for every cell it changes.
[[nodiscard]] bool IsSea(const BattleState& s, const CellKey& k);
/// Water overlay, sea, stream overlay, or (with disaster interactions) local flood water.
[[nodiscard]] bool IsWater(const BattleState& s, const CellKey& k);
/// A same-layer neighbour (directions 0 to 5), the cell above or the cell below is water.
[[nodiscard]] bool TouchesWater(const BattleState& s, const CellKey& k);
/// No solid cell above k up to the bounds' MaxLayer. Needs no environment.
[[nodiscard]] bool IsExposed(const BattleState& s, const CellKey& k);
/// Wetness 0 to 3.
[[nodiscard]] int32_t Wet(const BattleState& s, const CellKey& k);
/// A solid cell of a mud-capable catalogue material, wetter than 1.
[[nodiscard]] bool IsMud(const BattleState& s, const Ruleset& rules, const CellKey& k);
/// Water cells among the tank-height cells above the support; 0 without an environment.
[[nodiscard]] int32_t WaterDepth(const BattleState& s, const CellKey& support);
/// A map zone of exactly this kind holds k; zones in map order.
[[nodiscard]] bool InZone(const BattleState& s, std::string_view kind, const CellKey& k);
/// The catalogue entry of the solid cell's material; null for air or a material the catalogue lacks.
[[nodiscard]] const MaterialDef* Material(const BattleState& s, const Ruleset& rules, const CellKey& k);
/// The map was written before schema 2.
[[nodiscard]] bool LegacyMaterials(const BattleState& s);
/// An old map in weather mode Off without sudden death or map objects: effects keep the old hazard behaviour.
[[nodiscard]] bool LegacyHazards(const BattleState& s);
/// Ruleset::HasDisasterInteractions of the battle's ruleset id, remembered for the last id asked.
[[nodiscard]] bool HasDisasterInteractions(const BattleState& s);

}  // namespace EnvQuery
}  // namespace tarvik
