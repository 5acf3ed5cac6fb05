/*
 * Stocks seats with test ammunition. Apply runs Fill for each seat on its present inventory, or on
 * the loadout where it has none.
 */
#include "core/battle/setup/test_arsenal.h"

#include <vector>

#include "core/battle/setup/battle_setup.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"

namespace tarvik {

SeatInventory TestArsenal::Create(const Ruleset& rules) {
    return Fill(nullptr, rules);
}

SeatInventory TestArsenal::Fill(const SeatInventory* baseInventory, const Ruleset& rules) {
    SeatInventory inventory = baseInventory != nullptr ? baseInventory->Clone() : SeatInventory::FromLoadout(rules);
    // Old counts go first, so ammunition for weapons skipped below does not survive from the base.
    inventory.Ammo.clear();
    for (const std::shared_ptr<WeaponDef>& weapon : rules.Weapons->All()) {
        // A weapon without an id has no key to store ammunition under.
        if (weapon->UnlimitedAmmo() || !weapon->WeaponId.has_value()) {
            continue;
        }
        inventory.Ammo.insert_or_assign(*weapon->WeaponId, AmmoPerWeapon);
    }
    return inventory;
}

BattleSetup& TestArsenal::Apply(BattleSetup& setup, const Ruleset& rules) {
    // Built aside because base points into the old list, which must stay intact until the loop
    // ends. The new list has one entry per player, so surplus inventories are dropped.
    std::vector<SeatInventory> filled;
    for (int32_t seat = 0; seat < setup.PlayerCount; ++seat) {
        const SeatInventory* base = nullptr;
        if (setup.Inventories.has_value() && static_cast<size_t>(seat) < setup.Inventories->size()) {
            base = &(*setup.Inventories)[static_cast<size_t>(seat)];
        }
        filled.push_back(Fill(base, rules));
    }
    setup.Inventories = std::move(filled);
    return setup;
}

}  // namespace tarvik
