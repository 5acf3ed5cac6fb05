#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>

#include "core/env/fire/fire_phase.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
struct Ruleset;
struct WeatherV3Rules;

/// Wind-blown embers of the later-generation rules, and the side weights that dry weather changes.
namespace FireEmbers {

/// Heat per target cell.
using HeatMap = std::map<CellKey, int32_t>;
/// Per target cell, (weight, seat) of its strongest contribution.
using OwnerMap = std::map<CellKey, std::pair<int32_t, int32_t>>;

/// The spread weight of one side of a burning cell; FireSpread::SideWeight without the later-generation rules.
[[nodiscard]] int32_t SideWeight(const BattleState& s, const Ruleset& rules, const CellKey& source, int32_t dir,
                                 int32_t sector, int32_t strength);

/// Embers fly: no rain anywhere, and strong wind or a windstorm sky.
[[nodiscard]] bool Active(const BattleState& s, const WeatherV3Rules& v3);

/// Adds the heat of the embers the sources throw this phase.
void AddHeat(const BattleState& s, const Ruleset& rules, std::span<const FireSource> sources, HeatMap& heat,
             OwnerMap& owner);

/// Where an ember from src flying in direction dir lands: the first open, unburnt, flammable cell of the column
/// EmberRange steps away, scanned from above the source's layer downward; none when there is none.
[[nodiscard]] std::optional<CellKey> Target(const BattleState& s, const Ruleset& rules, const CellKey& src, int32_t dir,
                                            const WeatherV3Rules& v3);

/// Throws one ember (tornadoes): emits "EmberCast" and tries to light the target. True when a target was found.
bool Throw(EffectContext& ctx, const CellKey& src, int32_t dir, int32_t owner, int32_t tick);

}  // namespace FireEmbers
}  // namespace tarvik
