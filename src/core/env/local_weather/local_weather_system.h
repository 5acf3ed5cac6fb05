#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
class EnvState;
struct EffectDef;
struct LocalWeather;
struct TriggerSite;

/// The lifecycle of local weather (clouds, fog, smoke, tornadoes, dirt clouds, local floods, lingering quakes and
/// lightning): spawning under a cap, ending, ageing or expiry, turn-start strikes, tornado movement, and the
/// questions other rules ask of it. Acts only with third-generation weather rules.
namespace LocalWeatherSystem {

/// A new item at the trigger site, or null when refused (no such rules, unknown kind, no cycles, full list).
std::shared_ptr<LocalWeather> Spawn(EffectContext& ctx, std::string_view kind, const TriggerSite& site,
                                    const EffectDef& def, int32_t tick, int32_t projectileId, bool natural);
/// Removes the item; emits "LocalWeatherEnded" only when it was in the list.
void End(EffectContext& ctx, const std::shared_ptr<LocalWeather>& w, int32_t tick);
/// Ends expired timed items, lets timed quakes and lightning strike once a turn and blinds or smokes the current
/// tank; true when one struck.
bool OnTurnStart(EffectContext& ctx, int32_t tick);
/// World phase, after the windstorm: every tornado moves with the wind and makes a pass.
void MoveTornadoes(EffectContext& ctx, int32_t tick);
/// World phase, before the settle: every dirt cloud drops its dirt and ends.
void DropDirtClouds(EffectContext& ctx, int32_t tick);
/// World phase, after the forecast: untimed items lose a phase and end at 0.
void Age(EffectContext& ctx, int32_t tick);
/// Puts out the exposed fires under the item ("water" for a flood, "rain" otherwise).
void DouseUnder(EffectContext& ctx, const LocalWeather& w, int32_t tick, int32_t projectileId);
/// The hex sector of the wind, or fallback when it is calm.
[[nodiscard]] int32_t WindDir(const BattleState& s, int32_t fallback);
/// Kinds that a disaster balance times by turns.
[[nodiscard]] bool IsTimedDisaster(std::string_view kind);
/// At least 2 under a cloud, else WetLevel.
[[nodiscard]] int32_t WetUnderCloud(const EnvState& e, const CellKey& k);
/// k is the cell just above the ground of a column a flood item covers.
[[nodiscard]] bool IsFloodWater(const BattleState& s, const CellKey& k);
/// k lies from the flooded ground's top up to TankHeight + 1 above it.
[[nodiscard]] bool FloodedAt(const BattleState& s, const CellKey& k);

}  // namespace LocalWeatherSystem
}  // namespace tarvik
