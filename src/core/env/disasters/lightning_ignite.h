#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
struct Ruleset;
struct WeatherV3Rules;

/// Fires set by lightning.
namespace LightningIgnite {

/// Ignites the struck cell, or with the later-generation rules rolls for a fire there (or on the first solid cell
/// below it).
void AfterStrike(EffectContext& ctx, const CellKey& struck, int32_t tick);

/// Rolls for a fire in a struck leaf cell; false without the later-generation rules or on a failed roll.
bool Leaf(EffectContext& ctx, const CellKey& k, int32_t tick);

/// Ignition chance in percent, 0 to LightningMaxPct. shell: the strike happens during an action.
[[nodiscard]] int32_t Chance(const BattleState& s, const Ruleset& rules, const CellKey& k, bool shell);

/// The chance before weather: by leaves, bushes, trunks, wood and turf.
[[nodiscard]] int32_t BaseChance(const BattleState& s, const Ruleset& rules, const WeatherV3Rules& v3,
                                 const CellKey& k);

/// The seeded roll keyed on the cell, the world-phase count and (for a shell) the state version.
[[nodiscard]] bool Roll(const BattleState& s, const CellKey& k, int32_t pct, bool shell);

/// Sets a material fire that ignores heat thresholds; refused on a burning, unburnable or fire-break cell or at
/// the burning cap.
bool Force(EffectContext& ctx, const CellKey& k, int32_t owner, int32_t tick, int32_t projectileId);

/// The ignition risk 0 to 3 of a zone around center.
[[nodiscard]] int32_t RiskLevel(const EffectContext& ctx, const CellKey& center);

}  // namespace LightningIgnite
}  // namespace tarvik
