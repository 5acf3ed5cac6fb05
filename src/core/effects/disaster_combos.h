#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/hex/cell_key.h"
#include "core/rules/effect_def.h"

namespace tarvik {

class EffectContext;
struct TriggerSite;
struct WeaponDef;

/// Disaster weapons grow stronger when they meet fitting weather. Without a disaster balance a shot finds one
/// interaction that changes its effects; with one, the conditions favouring the weapon at the cell stack, each
/// multiplying the effect up to a cap, and two rulesets add one extra combination. Adjusting returns the effect
/// unchanged or a changed copy; catalogue definitions are never changed.
namespace DisasterCombos {

inline constexpr std::string_view RainLandslide = "rain_landslide";
inline constexpr std::string_view RainFlood = "rain_flood";
inline constexpr std::string_view WaterFog = "water_fog";
inline constexpr std::string_view LightningWater = "lightning_water";
inline constexpr std::string_view Stacked = "stacked_disaster";
inline constexpr std::string_view WindFire = "wind_fire";
inline constexpr std::string_view FloodTornado = "flood_tornado";
inline constexpr std::string_view QuakeLightning = "quake_lightning";

/// Landslide, fire spill, tide bomb, quake shell, bolt shell, twister, rain cloud, flood shell or fog shell.
[[nodiscard]] bool IsDisasterWeapon(std::optional<std::string_view> weaponId);
/// The interaction of the shot under rules with disaster interactions and third-generation weather, final phase
/// only; none otherwise.
[[nodiscard]] std::optional<std::string> Find(const EffectContext& ctx, const WeaponDef& weapon,
                                              const TriggerSite& site, EffectPhase phase);
/// The effect changed by the interaction, or unchanged.
[[nodiscard]] EffectDef Adjust(const std::optional<std::string>& interaction, const EffectDef& def);
/// The stacked disasters favouring the weapon at the cell, at most MaxStacks; 0 without a disaster balance.
/// excludedLocalId leaves one local weather out (-1 for none).
[[nodiscard]] int32_t CountStacks(const EffectContext& ctx, std::optional<std::string_view> weaponId,
                                  const CellKey& cell, int32_t excludedLocalId);
/// The effect scaled once per stack, each field up to its cap. Throws ArgumentError for an invalid balance.
[[nodiscard]] EffectDef AdjustStacked(const EffectContext& ctx, const EffectDef& def, int32_t stacks);
/// "wind_fire", "flood_tornado" or "quake_lightning" in the rulesets that have them; none otherwise.
[[nodiscard]] std::optional<std::string> FindExtra(const EffectContext& ctx, const WeaponDef& weapon,
                                                   const TriggerSite& site, EffectPhase phase);
/// The effect changed by the extra combination, or unchanged.
[[nodiscard]] EffectDef AdjustExtra(const EffectContext& ctx, const std::optional<std::string>& combo,
                                    const EffectDef& def);
/// "DisasterInteraction" for the actor; without an amount it shows 150 for lightning meeting water, else 200.
void Announce(EffectContext& ctx, std::string_view interaction, const CellKey& cell, int32_t tick, int32_t projectileId,
              std::optional<int32_t> amount);

}  // namespace DisasterCombos
}  // namespace tarvik
