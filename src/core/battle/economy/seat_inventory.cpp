/*
 * Carries a seat's ammunition and items between rounds. FromLoadout fills the first inventory,
 * ApplyTo loads one onto a tank and FromTank reads back what is left. Unlimited weapons exist only
 * on the tank, as -1; both readers skip them and ApplyTo restores them from the catalogue.
 */
#include "core/battle/economy/seat_inventory.h"

#include <algorithm>

#include "core/battle/state/tank_state.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

int32_t CountIn(const SeatInventory::CountMap& counts, std::optional<std::string_view> id) {
    if (!id.has_value()) {
        return 0;
    }
    const auto found = counts.find(*id);
    return found != counts.end() ? found->second : 0;
}

}  // namespace

int32_t SeatInventory::AmmoCount(std::optional<std::string_view> id) const {
    return CountIn(Ammo, id);
}

int32_t SeatInventory::ItemCount(std::optional<std::string_view> id) const {
    return CountIn(Items, id);
}

SeatInventory SeatInventory::FromLoadout(const Ruleset& rules) {
    SeatInventory inventory;
    for (const std::shared_ptr<WeaponDef>& weapon : rules.Weapons->All()) {
        if (weapon->UnlimitedAmmo()) {
            continue;
        }
        // Without a loadout each weapon's own StartAmmo counts, and the items stay empty.
        const int32_t count = rules.Loadout != nullptr ? rules.Loadout->AmmoFor(*weapon) : weapon->StartAmmo;
        inventory.Ammo.insert_or_assign(weapon->WeaponId.value_or(std::string()), count);
    }
    if (rules.Loadout != nullptr) {
        for (const auto& [id, count] : rules.Loadout->Items) {
            // Loadout items that the ruleset's catalogue does not know are dropped.
            if (rules.Items->TryGet(id) != nullptr) {
                inventory.Items.insert_or_assign(id, count);
            }
        }
    }
    return inventory;
}

SeatInventory SeatInventory::FromTank(const TankState& tank, const Ruleset& rules) {
    SeatInventory inventory;
    for (const auto& [id, count] : tank.Ammo) {
        const WeaponDef* weapon = rules.Weapons->TryGet(id);
        // An id the catalogue does not know is kept, as it cannot be told to be unlimited.
        if (weapon != nullptr && weapon->UnlimitedAmmo()) {
            continue;
        }
        inventory.Ammo.insert_or_assign(id, std::max(0, count));
    }
    for (const auto& [id, count] : tank.Items) {
        inventory.Items.insert_or_assign(id, std::max(0, count));
    }
    return inventory;
}

void SeatInventory::ApplyTo(TankState& tank, const Ruleset& rules) const {
    // Cleared first so that ids outside the catalogue do not survive; the loop then gives every
    // catalogue weapon an entry, 0 where the inventory has none.
    tank.Ammo.clear();
    for (const std::shared_ptr<WeaponDef>& weapon : rules.Weapons->All()) {
        const std::optional<std::string>& id = weapon->WeaponId;
        tank.Ammo.insert_or_assign(id.value_or(std::string()), weapon->UnlimitedAmmo() ? -1 : AmmoCount(id));
    }
    tank.Items = Items;
}

}  // namespace tarvik
