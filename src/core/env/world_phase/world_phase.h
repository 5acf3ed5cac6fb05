#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
struct EnvironmentRules;
struct Ruleset;
struct TankState;
struct WorldInfo;

/// The island's own turn between laps: weather, lightning, quakes, rain, fire, water, wind, settling, then the
/// environment's damage to the tanks, the elimination check and the next forecast, each step at its fixed tick.
namespace WorldPhase {

/// Per alive seat, the (burn, drown) damage of standing where it stands when the phase starts.
using StartSnapshot = std::map<int32_t, std::pair<int32_t, int32_t>>;
using BurningTest = std::function<bool(const CellKey&)>;

/// Runs one phase with events from tick + 15 on and returns tick + 26; returns tick unchanged, doing nothing, without
/// an environment, when the context skips the phase, or once the match has ended.
int32_t Run(EffectContext& ctx, int32_t tick);
/// Only damage from fire and water older than this resolution counts.
[[nodiscard]] StartSnapshot Snapshot(EffectContext& ctx);
/// Granular settling, trees, settling again, then the support of tanks, all at one tick.
void Settle(EffectContext& ctx, int32_t tick);
/// The summary of the phase for the resolved action.
[[nodiscard]] WorldInfo BuildInfo(const BattleState& s, int32_t lap);
/// Damage of standing in (BurnOnFire) or beside (BurnAdjacent) the burning cells; 0 without fire.
[[nodiscard]] int32_t BurnDamage(const BattleState& s, const EnvironmentRules& er, const TankState& t);
[[nodiscard]] int32_t BurnDamage(const BattleState& s, const EnvironmentRules& er, const TankState& t,
                                 const BurningTest& burning);
/// Damage of standing in water of the tank's current depth; 0 for a dead tank or without environment rules.
[[nodiscard]] int32_t WaterDamage(const BattleState* s, const Ruleset* rules, const TankState* tank);
/// Drowning at full depth, or wading in a risen sea.
[[nodiscard]] int32_t WaterDamage(const BattleState& s, const Ruleset& rules, const TankState& tank, int32_t depth);
/// Water cells over the support that were water before this resolution (or are sea).
[[nodiscard]] int32_t OldWaterDepth(EffectContext& ctx, const CellKey& support);

}  // namespace WorldPhase
}  // namespace tarvik
