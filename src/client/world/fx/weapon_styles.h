#pragma once

#include <optional>
#include <string_view>

#include "client/world/fx/weapon_style.h"

namespace tarvik {

/// The look of every weapon in flight, keyed by the ruleset's weapon id (exact, case-sensitive): the style of the
/// weapon's presentation row, of either generation; any other id, an empty one included, gets the style of "standard".
/// Every call returns a fresh value and allocates nothing.
namespace WeaponStyles {

[[nodiscard]] WeaponStyle Get(std::string_view weaponId);

/// Body (r, g, b, 1); Trail each of r, g, b moved 35 % toward 1; TrailTime 0.6, solid, light.
[[nodiscard]] WeaponStyle S(float r, float g, float b, float size, float trail, TrailEmit emit);
/// The long wind ribbon: S(r, g, b, 0.95, 1.6, Wind) with TrailTime 0.9.
[[nodiscard]] WeaponStyle Ribbon(float r, float g, float b);
/// Heavy, with TrailTime 0.8.
[[nodiscard]] WeaponStyle Heavy(WeaponStyle style);
/// TrailTime 0.9 and Dash 3.
[[nodiscard]] WeaponStyle Dashed(WeaponStyle style);

}  // namespace WeaponStyles

/// The styles of the later shells' rows alone.
namespace WeaponStylesV3 {

/// None for any id outside its rows.
[[nodiscard]] std::optional<WeaponStyle> Get(std::string_view weaponId);

[[nodiscard]] WeaponStyle S(float r, float g, float b, float size, float trail, TrailEmit emit);
/// The style with TrailTime 0.9 and nothing else changed.
[[nodiscard]] WeaponStyle Ribbon(WeaponStyle style);
[[nodiscard]] WeaponStyle Heavy(WeaponStyle style);
[[nodiscard]] WeaponStyle Dashed(WeaponStyle style);

}  // namespace WeaponStylesV3
}  // namespace tarvik
