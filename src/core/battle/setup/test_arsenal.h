#pragma once

#include <cstdint>

#include "core/battle/economy/seat_inventory.h"

namespace tarvik {

class BattleSetup;
struct Ruleset;

/// Inventories for test play: every weapon that needs ammunition, plenty of it.
namespace TestArsenal {

/// Shells of each limited weapon.
inline constexpr int32_t AmmoPerWeapon = 99;

/// The loadout's inventory with the test ammunition.
[[nodiscard]] SeatInventory Create(const Ruleset& rules);
/// A copy of the base (the loadout's inventory when null) whose ammunition is replaced by the test ammunition;
/// items are kept.
[[nodiscard]] SeatInventory Fill(const SeatInventory* baseInventory, const Ruleset& rules);
/// Replaces every seat's inventory in the set-up by a filled one; returns the same set-up.
BattleSetup& Apply(BattleSetup& setup, const Ruleset& rules);

}  // namespace TestArsenal
}  // namespace tarvik
