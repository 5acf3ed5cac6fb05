#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

enum class SfxId;

/// The pure tables that give a battle event its sound: by weapon family, blast radius, damage cause, terrain
/// material and event kind. String comparisons are exact. A missing text (none) is passed as std::nullopt.
namespace SfxRoutes {

/// No sound (the count of sound ids).
inline constexpr SfxId None = static_cast<SfxId>(79);

[[nodiscard]] SfxId Launch(std::string_view family);
/// Shockwaves and wind first, then energy, fire and water, else by radius (below 2, 2, 3, above 3).
[[nodiscard]] SfxId Impact(int radius, std::string_view family, const std::optional<std::string>& detail);
/// None for a fall when the feel link plays the landing.
[[nodiscard]] SfxId TankDamage(const std::optional<std::string>& detail, bool hasLandingCue);
[[nodiscard]] SfxId Material(const std::optional<std::string>& materialId);
/// The sound of the remaining event kinds; None for kinds not in the table.
[[nodiscard]] SfxId Simple(std::string_view kind, const std::optional<std::string>& detail);
/// The weapon's row asks for the heavy warning when it is fired.
[[nodiscard]] bool IsHeavy(std::string_view weaponId);
/// The weapon's row asks for rock and a thump under its first explosion of an action.
[[nodiscard]] bool Rumbles(std::optional<std::string_view> weaponId);
/// The sound of the kind plays at the tank of the event's seat.
[[nodiscard]] bool AtTank(std::string_view kind);
[[nodiscard]] bool IsVoidElimination(const std::optional<std::string>& detail);

}  // namespace SfxRoutes
}  // namespace tarvik
