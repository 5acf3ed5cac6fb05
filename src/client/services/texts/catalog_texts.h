#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/rules/item_def.h"
#include "host/render/shading/color.h"

namespace tarvik {

class BattleState;
struct Ruleset;
struct WeaponDef;

/// What the player reads for the catalogue's ids: names, descriptions and glyphs of weapons and items, tier names and
/// item use kinds, with the weapon description that matches the rules in play. Main thread only.
namespace CatalogTexts {

/// The tier ids in display order.
inline constexpr std::array<std::string_view, 6> Tiers{"basic", "tactical", "heavy", "special", "disaster", "mobility"};

/// The tier's name; the id itself when the table lacks it.
[[nodiscard]] std::string TierName(std::string_view tier);
/// Whether some weapon of the list is of the tier (none in the list counts as of no tier).
[[nodiscard]] bool HasTier(std::span<const WeaponDef* const> weapons, std::string_view tier);
/// The tier's place in `Tiers`; 0 for an unknown or absent tier.
[[nodiscard]] int TierIndex(std::optional<std::string_view> tier);
/// The weapon's name; the id itself when the table lacks it.
[[nodiscard]] std::string WeaponName(std::string_view id);
/// The weapon's description; empty when the table lacks it.
[[nodiscard]] std::string WeaponDescription(std::string_view id);
/// The description of what the weapon does under these rules (several weapons changed between rulesets).
[[nodiscard]] std::string WeaponDescription(std::string_view id, const Ruleset* rules);
[[nodiscard]] bool IsWeapon(std::string_view id);
[[nodiscard]] std::string ItemName(std::string_view id);
[[nodiscard]] std::string ItemDescription(std::string_view id);
/// The one- or two-character glyph of a weapon or an item ("item_x" finds the item x); none when there is none.
[[nodiscard]] std::optional<std::string> Glyph(std::optional<std::string_view> id);
/// How an item is used; empty for an unknown kind.
[[nodiscard]] std::string UseKindText(ItemUseKind kind);

}  // namespace CatalogTexts

/// Texts and small facts of the second-generation weather and disaster rules.
namespace CatalogTextsV3 {

/// The tier's name for "disaster" and "mobility"; none for the others.
[[nodiscard]] std::optional<std::string> TierName(std::string_view tier);
/// The name of a second-generation weapon; none for any other.
[[nodiscard]] std::optional<std::string> WeaponName(std::string_view id);
[[nodiscard]] std::optional<std::string> WeaponDescription(std::string_view id);
/// The glyph of an icon key ("icon_" + id, or the id itself).
[[nodiscard]] std::optional<std::string> Glyph(std::optional<std::string_view> iconKey);
/// The largest effect radius of a disaster, mobility or second-generation weapon; -1 for any other, or none.
[[nodiscard]] int AreaRadius(const WeaponDef* w);
/// A weapon of the fire family, or with an ignite or hazard effect.
[[nodiscard]] bool IsFireShell(const WeaponDef* w);
/// Under second-generation weather, for a fire shell while it rains: the note that rain damps it (all over the
/// island or under a local cloud). None otherwise.
[[nodiscard]] std::optional<std::string> RainTag(const BattleState* s, const Ruleset& rules, const WeaponDef* w);
/// The glyph of a status; "?" when the table lacks it.
[[nodiscard]] std::string StatusGlyph(std::string_view kind);
[[nodiscard]] Color StatusColor(std::string_view kind);
/// The name of the disaster tab; none for other tiers.
[[nodiscard]] std::optional<std::string> TabName(std::string_view tier);
/// The name of a local weather kind; the kind itself when the table lacks it.
[[nodiscard]] std::string LocalName(std::string_view kind);
/// The name of a second-generation forecast kind; none for the others.
[[nodiscard]] std::optional<std::string> ForecastName(std::string_view kind);

}  // namespace CatalogTextsV3
}  // namespace tarvik
